/*
 * Builds a file under a temporary name and gives it its final name at the end, tied to a database
 * commit. The order is cria(), then the content by grava() or another writer, then
 * publicaECommita().
 */
#include "receivables/arquivoremessa.h"

#include "platform/base/utf8.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace nvx::receivables {

namespace {

[[noreturn]] void falhaArquivo(const QString& nome, const QString& motivo)
{
    throw std::runtime_error(
        u8("Não foi possível gravar o arquivo de remessa %1: %2").arg(nome, motivo).toStdString());
}

} // namespace

ArquivoRemessa::ArquivoRemessa(QString nome) : nome_(std::move(nome)) {}

// Defined here because unique_ptr needs the complete QTemporaryFile, which the header only
// declares.
ArquivoRemessa::~ArquivoRemessa() = default;

bool ArquivoRemessa::cria()
{
    const QFileInfo destino(nome_);
    if (destino.fileName().isEmpty() || destino.isDir())
        return false;
    // The same folder keeps the later rename within one file system.
    temporario_ = std::make_unique<QTemporaryFile>(destino.absolutePath() + QStringLiteral("/.")
                                                   + destino.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporario_->open()) {
        temporario_.reset();
        return false;
    }
    // Closing keeps the file and its name, so it can be reopened by name.
    temporario_->close();
    return true;
}

QString ArquivoRemessa::caminhoTemporario() const
{
    return temporario_ ? temporario_->fileName() : QString();
}

void ArquivoRemessa::grava(const QByteArray& conteudo)
{
    QFile f(caminhoTemporario());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size() || !f.flush())
        falhaArquivo(nome_, f.errorString());
    f.close();
}

void ArquivoRemessa::publica()
{
    // rename() replaces a file already under that name in one step.
    const QByteArray de = QFile::encodeName(caminhoTemporario());
    const QByteArray para = QFile::encodeName(QFileInfo(nome_).absoluteFilePath());
    if (std::rename(de.constData(), para.constData()) != 0)
        falhaArquivo(nome_, QString::fromLocal8Bit(std::strerror(errno)));
    // The temporary name no longer exists after the rename, so there is nothing left to remove.
    temporario_->setAutoRemove(false);
    publicado_ = true;
}

void ArquivoRemessa::retira()
{
    // Without this test, a call before publishing would delete an older file of that name.
    if (publicado_)
        QFile::remove(nome_);
    publicado_ = false;
}

void ArquivoRemessa::publicaECommita(db::Transaction& t)
{
    // Renaming comes first so that a failed rename stops the commit.
    publica();
    try {
        t.commit();
    } catch (...) {
        retira();
        throw;
    }
}

} // namespace nvx::receivables
