#include "fiscal/printing/sat/arquivocfe.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_model/cp1252.h"
#include "fiscal/nfe_model/leitorerros.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace nvx::cfe {

namespace {

// The encoding named in the XML declaration at the start of the bytes, in
// lower case; empty when there is none.
QByteArray codificacaoDeclarada(const QByteArray& bytes)
{
    const QByteArray inicio = bytes.left(256);
    const qsizetype abre = inicio.indexOf("<?xml");
    const qsizetype fecha = inicio.indexOf("?>");
    if (abre < 0 || fecha < abre || !inicio.left(abre).trimmed().isEmpty())
        return {};
    static const QRegularExpression codificacao(QStringLiteral(R"(encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"),
                                                QRegularExpression::CaseInsensitiveOption);
    const auto achado = codificacao.match(QString::fromLatin1(inicio.mid(abre, fecha - abre)));
    return achado.hasMatch() ? achado.captured(1).toLatin1().toLower() : QByteArray();
}

QString decodificar(QStringConverter::Encoding codificacao, QByteArrayView bytes)
{
    QStringDecoder d(codificacao);
    return d(bytes);
}

} // namespace

QString DecodificarCFe(const QByteArray& bytes)
{
    // A byte-order mark names the encoding itself, as for any fiscal XML.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return nfe::DecodificarBytesXML(bytes);
    const QByteArray nome = codificacaoDeclarada(bytes);
    if (nome == "utf-8" || nome == "utf8")
        return decodificar(QStringConverter::Utf8, bytes);
    // Windows-1252, ISO-8859-1 (whose printable characters it holds) and any
    // other name.
    return nfe::DeCP1252(bytes);
}

QString LerArquivoCFe(const QString& caminho)
{
    QFile f(caminho);
    if (!QFileInfo::exists(caminho))
        throw nfe::EArquivoError(QString::fromUtf8("O arquivo do CF-e \"%1\" não foi encontrado").arg(caminho));
    if (!f.open(QIODevice::ReadOnly))
        throw nfe::EArquivoError(QString::fromUtf8("Não foi possível ler o arquivo do CF-e \"%1\"").arg(caminho));
    // The size is checked before reading (nothing of a huge file is read) and
    // after it (a file still growing meanwhile).
    QByteArray bytes;
    if (f.size() <= TamanhoMaximoArquivoCFe)
        bytes = f.readAll();
    if (f.size() > TamanhoMaximoArquivoCFe || bytes.size() > TamanhoMaximoArquivoCFe)
        throw nfe::EArquivoError(
            QString::fromUtf8("O arquivo do CF-e \"%1\" passa de 64 MB e não é um cupom").arg(caminho));
    return DecodificarCFe(bytes);
}

} // namespace nvx::cfe
