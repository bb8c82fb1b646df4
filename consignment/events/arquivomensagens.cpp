/*
 * Keeps the message file of one import: cria opens it and has to succeed before linha adds to it,
 * then fecha leaves it on disk or remove deletes it.
 */
#include "consignment/events/arquivomensagens.h"
#include "platform/base/windows1252.h"

#include <QFileInfo>

namespace nvx::consignment {

bool ArquivoMensagens::cria(const QString& arquivoImportado, const QString& titulo)
{
    const QFileInfo info(arquivoImportado);
    f_.close();
    // Importing vendas.txt gives MSG_VENDAS.TXT in the same folder; the title inside keeps the
    // name's own case.
    f_.setFileName(info.absoluteDir().filePath(QStringLiteral("MSG_") + info.fileName().toUpper()));
    linhas_ = 0;
    if (!f_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray cabecalho = toWindows1252(titulo + info.fileName() + QStringLiteral("\r\n\r\n"));
    return f_.write(cabecalho) == cabecalho.size();
}

void ArquivoMensagens::linha(const QString& texto)
{
    f_.write(toWindows1252(texto + QStringLiteral("\r\n")));
    ++linhas_;
}

void ArquivoMensagens::fecha()
{
    f_.close();
}

void ArquivoMensagens::remove()
{
    f_.close();
    f_.remove();
}

QString ArquivoMensagens::nome() const
{
    return QFileInfo(f_.fileName()).fileName();
}

} // namespace nvx::consignment
