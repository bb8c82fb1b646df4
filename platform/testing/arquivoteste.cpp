/*
 * Lets tests write, read back and hex-dump bytes, reporting file trouble through the return value.
 */
#include "platform/testing/arquivoteste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nvx::testing {

bool gravaArquivo(const QString& caminho, const QByteArray& dados)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    // Opening truncates an existing file; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QString hexEmLinhas(const QByteArray& bytes)
{
    QString s;
    // mid() stops at the end: 20 bytes give lines of 16 and 4.
    for (qsizetype i = 0; i < bytes.size(); i += 16)
        s += QString::fromLatin1(bytes.mid(i, 16).toHex(' ')) + QLatin1Char('\n');
    return s;
}

} // namespace nvx::testing
