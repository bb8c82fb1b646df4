/*
 * Streams export lines to a temporary file and assembles the final one from header, body and
 * footer. The order is abre, linha for each line, then conclui, which copies the body into an
 * ArquivoInteiro that takes the final name. The header can therefore hold totals known only after
 * the last line.
 */
#include "mail/arquivoexportacao.h"
#include "mail/arquivointeiro.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

#include <QFile>
#include <QFileInfo>

namespace nvx::mail {

// The body sits in the destination's folder; QTemporaryFile replaces the six X's with a unique
// suffix and removes the file on destruction.
ArquivoExportacao::ArquivoExportacao(const QString& caminho)
    : caminho_(caminho), corpo_(QFileInfo(caminho).absolutePath() + QStringLiteral("/.nvxexp_XXXXXX"))
{
}

ArquivoExportacao::~ArquivoExportacao() = default;

bool ArquivoExportacao::abre(QString* erro)
{
    if (corpo_.open())
        return true;
    if (erro)
        *erro = corpo_.errorString();
    return false;
}

QString ArquivoExportacao::abre()
{
    QString erro;
    return abre(&erro) ? QString() : FalhaGravacao(caminho_, erro);
}

QString ArquivoExportacao::conclui(const QString& cabecalho, const QString& rodape)
{
    QString erro;
    return conclui(cabecalho, rodape, &erro) ? QString() : FalhaGravacao(caminho_, erro);
}

QString FalhaGravacao(const QString& destino, const QString& motivo)
{
    // Both values go in one arg() call, so a "%2" inside the path is not taken for a placeholder.
    return u8("Não foi possível gravar o arquivo em %1: %2").arg(destino, motivo);
}

QByteArray ArquivoExportacao::bytesDaLinha(const QString& texto)
{
    return BytesLinhaTexto(texto);
}

void ArquivoExportacao::linha(const QString& texto)
{
    // The line and its end go to the file's buffer apart, with no copy joining them.
    const QByteArray b = toWindows1252(texto);
    if (corpo_.write(b) != b.size() || corpo_.write("\r\n", 2) != 2)
        falhou_ = true;
    // Counted even after a failed write; falhou_ stays set and makes conclui refuse the file.
    ++linhas_;
}

bool ArquivoExportacao::conclui(const QString& cabecalho, const QString& rodape, QString* erro)
{
    // Flushing first brings out write errors still held in the buffer, before the destination is
    // touched.
    if (falhou_ || !corpo_.flush()) {
        if (erro)
            *erro = corpo_.errorString();
        return false;
    }
    ArquivoInteiro f(caminho_);
    if (!f.abre(erro))
        return false;
    // The results of escreve can be ignored here: ArquivoInteiro keeps the first failure and its
    // conclui reports it.
    if (!cabecalho.isEmpty())
        f.escreve(BytesLinhaTexto(cabecalho));
    corpo_.seek(0);
    while (!corpo_.atEnd() && f.escreve(corpo_.read(1 << 20))) {
    }
    if (!rodape.isEmpty())
        f.escreve(BytesLinhaTexto(rodape));
    return f.conclui(erro);
}

bool ArquivoExportacao::copia(const QString& origem, const QString& destino, QString* erro)
{
    QFile de(origem);
    if (!de.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = de.errorString();
        return false;
    }
    ArquivoInteiro para(destino);
    if (!para.abre(erro))
        return false;
    while (!de.atEnd()) {
        const QByteArray bloco = de.read(1 << 20);
        // atEnd() has just said there is more, so an empty block means a failed read; returning
        // drops `para` and its temporary file.
        if (bloco.isEmpty()) {
            if (erro)
                *erro = de.errorString();
            return false;
        }
        if (!para.escreve(bloco))
            break;
    }
    return para.conclui(erro);
}

} // namespace nvx::mail
