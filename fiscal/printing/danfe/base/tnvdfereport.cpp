/*
 * Settles the logo, the copy count and the PDF name of a printed document. Folder and file name
 * are stored apart, but either setter accepts a whole path, splits it at the last slash and
 * updates both when both are present. NomeArquivoPDF joins them again through PathPDF, so a
 * derived class can still add its sub-folder. ImagemLogo decodes what DadosLogo returns, and
 * DadosLogo decides whether the logo text is a file name or the bytes themselves.
 */
#include "fiscal/printing/danfe/base/tnvdfereport.h"

#include "platform/base/digitos.h"
#include "platform/base/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace nvx::danfe {

namespace {

// The text with "\" read as "/", trimmed.
QString NormalizarCaminho(const QString& valor)
{
    QString texto = valor.trimmed();
    texto.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return texto;
}

// Whether the last part of the path carries an extension ("nota.pdf").
bool TemExtensao(const QString& nome)
{
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    // The dot needs a character on each side, so ".pdf" and "nota." count as having no extension.
    return ponto > 0 && ponto < nome.size() - 1;
}

} // namespace

QString TNvDFeReport::SistemaPadrao()
{
    return QStringLiteral("nvx - gestão comercial");
}

QByteArray TNvDFeReport::DadosLogo() const
{
    if (Logo.isEmpty())
        return QByteArray();
    // Text that names no existing file is passed on as bytes, so a mistyped path ends as a null
    // image in ImagemLogo.
    if (!QFileInfo(Logo).isFile())
        return Logo.toLatin1();
    QFile arquivo(Logo);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

QImage TNvDFeReport::ImagemLogo() const
{
    const QByteArray dados = DadosLogo();
    if (dados.isEmpty())
        return QImage();
    for (const char* formato : {"PNG", "JPEG", "BMP"}) {
        QImage imagem;
        if (imagem.loadFromData(dados, formato))
            return imagem;
    }
    return QImage();
}

void TNvDFeReport::SetNumCopias(int valor)
{
    if (valor >= 0)
        numCopias_ = valor;
}

QString TNvDFeReport::PathPDF() const
{
    const QString pasta = pathPDF_.trimmed().isEmpty() ? programFolder() + QStringLiteral("pdf/") : pathPDF_.trimmed();
    return PathPDFComSeparador(pasta);
}

QString TNvDFeReport::NomeArquivoPDF(const QString& identificador, const QString& sufixo) const
{
    if (!nomeDocumento_.isEmpty())
        return PathPDF() + nomeDocumento_;
    return PathPDF() + nvx::SoDigitos(identificador) + sufixo;
}

void TNvDFeReport::SetPathPDF(const QString& valor)
{
    const QString caminho = NormalizarCaminho(valor);
    if (caminho.isEmpty())
        return;
    const int barra = caminho.lastIndexOf(QLatin1Char('/'));
    const QString ultima = caminho.mid(barra + 1);
    if (!TemExtensao(ultima)) {
        pathPDF_ = withTrailingSlash(caminho);
        return;
    }
    // A bare "nota.pdf" has no slash, so the folder stays as it was.
    if (barra >= 0)
        pathPDF_ = caminho.left(barra + 1);
    nomeDocumento_ = ultima;
}

void TNvDFeReport::SetNomeDocumento(const QString& valor)
{
    const QString caminho = NormalizarCaminho(valor);
    if (caminho.isEmpty())
        return;
    const int barra = caminho.lastIndexOf(QLatin1Char('/'));
    QString nome = caminho.mid(barra + 1);
    if (barra >= 0)
        pathPDF_ = caminho.left(barra + 1);
    // A value such as "notas/" ends here, with the folder changed and the earlier name kept.
    if (nome.isEmpty())
        return;
    if (!TemExtensao(nome))
        nome += QStringLiteral(".pdf");
    nomeDocumento_ = nome;
}

} // namespace nvx::danfe
