#pragma once
// The published layouts typed as tables, to read the writers' files record by record
// and field by field.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nvx::fiscal_export::sintegra::teste {

// What is wrong with one Sintegra record against its type's layout; empty when
// every field has its position, width and form.
QString confereRegistro(const QString& linha);
// Every record of a Sintegra file, its CR LF ends and the counts of record 90.
QStringList confereSintegra(const QByteArray& arquivo);
// Every record of an NFP file: its type's number of fields and the forms of the numbers.
QStringList confereNFP(const QByteArray& arquivo);

// The records of a file without their line ends.
QStringList linhas(const QByteArray& arquivo);
// A field by its 1-based position and width.
inline QString campo(const QString& linha, int pos, int largura)
{
    return linha.mid(pos - 1, largura);
}

} // namespace nvx::fiscal_export::sintegra::teste
