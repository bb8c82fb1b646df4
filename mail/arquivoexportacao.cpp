#include "mail/arquivoexportacao.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nvx::mail {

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
    return u8("Não foi possível gravar o arquivo em %1: %2").arg(destino, motivo);
}

QByteArray ArquivoExportacao::bytesDaLinha(const QString& texto)
{
    QByteArray b = toWindows1252(texto);
    b.append("\r\n", 2);
    return b;
}

void ArquivoExportacao::linha(const QString& texto)
{
    const QByteArray b = toWindows1252(texto);
    if (corpo_.write(b) != b.size() || corpo_.write("\r\n", 2) != 2)
        falhou_ = true;
    ++linhas_;
}

bool ArquivoExportacao::conclui(const QString& cabecalho, const QString& rodape, QString* erro)
{
    auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    if (falhou_ || !corpo_.flush())
        return falha(corpo_.errorString());
    QSaveFile f(caminho_);
    if (!f.open(QIODevice::WriteOnly))
        return falha(f.errorString());
    bool ok = true;
    if (!cabecalho.isEmpty()) {
        const QByteArray b = bytesDaLinha(cabecalho);
        ok = f.write(b) == b.size();
    }
    corpo_.seek(0);
    QByteArray bloco;
    while (ok && !corpo_.atEnd()) {
        bloco = corpo_.read(1 << 20);
        ok = !bloco.isEmpty() && f.write(bloco) == bloco.size();
    }
    if (ok && !rodape.isEmpty()) {
        const QByteArray b = bytesDaLinha(rodape);
        ok = f.write(b) == b.size();
    }
    if (!ok) {
        const QString motivo = f.errorString();
        f.cancelWriting();
        return falha(motivo);
    }
    if (!f.commit())
        return falha(f.errorString());
    return true;
}

bool ArquivoExportacao::copia(const QString& origem, const QString& destino, QString* erro)
{
    auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    QFile de(origem);
    if (!de.open(QIODevice::ReadOnly))
        return falha(de.errorString());
    QSaveFile para(destino);
    if (!para.open(QIODevice::WriteOnly))
        return falha(para.errorString());
    while (!de.atEnd()) {
        const QByteArray bloco = de.read(1 << 20);
        if (bloco.isEmpty() || para.write(bloco) != bloco.size()) {
            const QString motivo = bloco.isEmpty() ? de.errorString() : para.errorString();
            para.cancelWriting();
            return falha(motivo);
        }
    }
    if (!para.commit())
        return falha(para.errorString());
    return true;
}

} // namespace nvx::mail
