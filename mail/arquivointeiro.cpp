/*
 * Writes a file under a temporary name and renames it over the destination once everything has
 * reached it. Calls go abre, escreve as often as needed, conclui; grava does the three at once.
 * The first write error is kept in erro_ and blocks the later steps. A non-empty name in
 * temporario_ means there is a temporary file to remove.
 */
#include "mail/arquivointeiro.h"
#include "platform/base/windows1252.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nvx::mail {

QByteArray BytesLinhaTexto(const QString& linha)
{
    QByteArray b = toWindows1252(linha);
    b.append("\r\n", 2);
    return b;
}

ArquivoInteiro::ArquivoInteiro(const QString& caminho) : caminho_(QFileInfo(caminho).absoluteFilePath()) {}

ArquivoInteiro::~ArquivoInteiro()
{
    descarta();
}

void ArquivoInteiro::descarta()
{
    if (temporario_.fileName().isEmpty())
        return;
    temporario_.close();
    temporario_.remove();
    temporario_.setFileName(QString());
}

bool ArquivoInteiro::abre(QString* erro)
{
    // Allows the object to be opened again: an unfinished earlier attempt is removed first.
    descarta();
    erro_.clear();
    // A hidden name of the same folder, made exclusively, so that the rename is one
    // step of the file system and two workstations never share a temporary file.
    const QFileInfo destino(caminho_);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString nome = destino.absolutePath() + QStringLiteral("/.") + destino.fileName() + QLatin1Char('.')
                             + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
        temporario_.setFileName(nome);
        if (temporario_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // NewOnly also fails when the name is taken, which deserves another random name. If no
        // such file exists the folder itself refused, and trying again would not help.
        if (!temporario_.exists())
            break;
    }
    if (erro)
        *erro = temporario_.errorString();
    // Without this, descarta would later remove a file that this object did not create.
    temporario_.setFileName(QString());
    return false;
}

bool ArquivoInteiro::escreve(const QByteArray& bytes)
{
    if (!erro_.isEmpty())
        return false;
    if (!temporario_.isOpen())
        erro_ = QStringLiteral("arquivo não aberto");
    else if (temporario_.write(bytes) != bytes.size())
        erro_ = temporario_.errorString();
    return erro_.isEmpty();
}

bool ArquivoInteiro::conclui(QString* erro)
{
    // The reason is handed over before descarta runs, and each caller reads its error text before
    // the cleanup can change it.
    auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        descarta();
        return false;
    };
    if (!erro_.isEmpty() || !temporario_.isOpen())
        return falha(erro_.isEmpty() ? QStringLiteral("arquivo não aberto") : erro_);
    if (!temporario_.flush())
        return falha(temporario_.errorString());
    temporario_.close();
    // close() can fail too, so the error is checked again before the previous file is replaced.
    if (temporario_.error() != QFileDevice::NoError)
        return falha(temporario_.errorString());
    // rename() replaces the previous file in one step: a reader sees the old one or the new.
    if (std::rename(QFile::encodeName(temporario_.fileName()).constData(), QFile::encodeName(caminho_).constData()) != 0)
        return falha(QString::fromLocal8Bit(std::strerror(errno)));
    // The temporary name is gone after the rename; clearing it leaves the destructor nothing to
    // remove.
    temporario_.setFileName(QString());
    return true;
}

bool ArquivoInteiro::grava(const QString& caminho, const QByteArray& bytes, QString* erro)
{
    ArquivoInteiro a(caminho);
    // The comma drops the result of escreve on purpose: conclui fails with the kept reason, fills
    // `erro` and cleans up.
    return a.abre(erro) && (a.escreve(bytes), a.conclui(erro));
}

} // namespace nvx::mail
