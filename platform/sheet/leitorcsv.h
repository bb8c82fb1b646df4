#pragma once
// Delimited text: separator from the header line, quoted fields, UTF-8 or Windows-1252.
#include "platform/sheet/leitorplanilha.h"

#include <QByteArray>

namespace nvx::sheet {

class LeitorCsv {
public:
    static bool le(const QString& arquivo, QList<LinhaPlanilha>& linhas, QString& erro);
    // The text of the bytes: UTF-8 (its signature dropped) when valid, else Windows-1252.
    static QString decodifica(const QByteArray& bytes);
    // ";", "," or tab: the one found most often outside quotes on the first line.
    static QChar separador(const QString& texto);
    static QList<LinhaPlanilha> divide(const QString& texto, QChar separador);
};

} // namespace nvx::sheet
