/*
 * Builds the names of fiscal document files from a key, an event code and a sequence, and finds or
 * moves such files on disk. The naming functions only join or cut strings and touch no file.
 * AchaArquivo and RenomeiaArquivo work on the file system and report failure by an empty string or
 * false.
 */
#include "invoicing/arquivosfiscais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nvx::invoicing {

namespace {

QString DoisDigitos(int n)
{
    // Pads to a minimum of two digits: 3 gives "03" and 12 stays "12", while 100 keeps its three
    // digits.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString PdfDoXml(const QString& xml)
{
    return xml.left(xml.size() - 3) + QStringLiteral("PDF");
}

QString BaseCartaCorrecao(const QString& chave, int sequencia)
{
    return chave + DoisDigitos(sequencia) + QStringLiteral("-CCE");
}

QString BaseCancelamento(const QString& chave)
{
    return chave + QStringLiteral("-Canc");
}

QString ArquivoEventoComponente(const QString& codigoEvento, const QString& chave, int sequencia)
{
    return codigoEvento + chave + DoisDigitos(sequencia) + QStringLiteral("-procEventoNFe.xml");
}

QString ChaveDoNome(const QString& nome)
{
    return QFileInfo(nome).fileName().left(44);
}

QString AchaArquivo(const QString& caminho)
{
    if (caminho.isEmpty())
        return QString();
    const QFileInfo info(caminho);
    if (info.isFile())
        return caminho;
    const QString nome = info.fileName();
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto < 0)
        return QString();
    // The base keeps its dot, so "a.XML" lists "a.*" and the extension compared below is "XML"
    // alone.
    const QString base = nome.left(ponto + 1);
    const QString extensao = nome.mid(ponto + 1);
    const QDir pasta = info.dir();
    // Only the names that begin with the exact base are listed, so a large month
    // folder is not read whole.
    const QStringList candidatos = pasta.entryList({base + QLatin1Char('*')}, QDir::Files);
    // The size test drops longer names such as "a.xml.bak", and startsWith holds the base to its
    // exact case, which the listing's filter does not do by default.
    for (const QString& c : candidatos)
        if (c.size() == nome.size() && c.startsWith(base)
            && c.mid(ponto + 1).compare(extensao, Qt::CaseInsensitive) == 0)
            return pasta.filePath(c);
    return QString();
}

bool RenomeiaArquivo(const QString& origem, const QString& destino)
{
    if (origem.isEmpty() || destino.isEmpty())
        return false;
    const QFileInfo o(origem), d(destino);
    // Compared as absolute paths, so a relative and a full spelling match; going on would remove
    // the very file to be moved.
    if (o.absoluteFilePath() == d.absoluteFilePath())
        return o.isFile();
    // With the source gone, a destination already in place counts as success, so a repeated call
    // still answers true.
    if (!o.isFile())
        return d.isFile();
    // QFile::rename does not overwrite an existing file.
    if (d.exists())
        QFile::remove(destino);
    return QFile::rename(origem, destino);
}

} // namespace nvx::invoicing
