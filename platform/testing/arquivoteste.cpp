#include "platform/testing/arquivoteste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nvx::testing {

bool gravaArquivo(const QString& caminho, const QByteArray& dados)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

} // namespace nvx::testing
