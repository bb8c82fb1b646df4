#include "core/principal/atualizaexecutavel.h"
#include "core/sistema/assinatura.h"
#include "core/sistema/principal.h"
#include "platform/base/programfolder.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace nvx::core {

namespace {

enum class Copia { Feita, FalhaCopia, FalhaTroca };

// Replaces `local` by the master `mestre`: the master is copied to a private
// temporary file beside the local one, the copy (not the master, which may change
// meanwhile) is checked against the master's signature, given mode 0755 and the
// master's time; then the local one becomes `velho` and the copy takes its name.
Copia substitui(const QString& mestre, const QString& local, const QString& velho, const QString& nome, QString& erro)
{
    const QFileInfo m(mestre);
    QTemporaryFile tmp(local + QStringLiteral(".XXXXXX"));
    QFile origem(mestre);
    if (!tmp.open() || !origem.open(QIODevice::ReadOnly)) {
        erro = tmp.isOpen() ? origem.errorString() : tmp.errorString();
        return Copia::FalhaCopia;
    }
    while (!origem.atEnd()) {
        const QByteArray bloco = origem.read(1 << 20);
        if (bloco.isEmpty() || tmp.write(bloco) != bloco.size()) {
            erro = tmp.errorString();
            return Copia::FalhaCopia;
        }
    }
    tmp.close();
    QFile::remove(tmp.fileName() + QStringLiteral(".sig"));
    if (!QFile::copy(mestre + QStringLiteral(".sig"), tmp.fileName() + QStringLiteral(".sig"))) {
        erro = u8("Assinatura não encontrada: ") + mestre + QStringLiteral(".sig");
        return Copia::FalhaCopia;
    }
    const bool assinada = VerificaAssinatura(tmp.fileName(), nome, &erro);
    QFile::remove(tmp.fileName() + QStringLiteral(".sig"));
    if (!assinada)
        return Copia::FalhaCopia;
    QFile copia(tmp.fileName());
    copia.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                         | QFile::ReadOther | QFile::ExeOther);
    if (!copia.open(QIODevice::ReadWrite) || !copia.setFileTime(m.lastModified(), QFileDevice::FileModificationTime)) {
        erro = copia.errorString();
        return Copia::FalhaCopia;
    }
    copia.close();
    QFile::remove(velho);
    const bool tinha = QFile::exists(local);
    if (tinha && !QFile::rename(local, velho))
        return Copia::FalhaTroca;
    if (!tmp.rename(local)) {
        if (tinha)
            QFile::rename(velho, local);
        return Copia::FalhaTroca;
    }
    tmp.setAutoRemove(false);
    return Copia::Feita;
}

// The program folder is its own server folder: always on the embedded database, and
// on the workstation that works in the server folder.
bool servidorNaPastaDoPrograma()
{
    const Principal& p = principal();
    return (p.ADODB && p.ADODB->backend() == db::Backend::SQLite) || sameFolder(p.Dirdados, p.DirBase);
}

QString executavelEmUso()
{
    const QString arquivo = ExecutavelLocal().isEmpty() ? QCoreApplication::applicationFilePath() : ExecutavelLocal();
    const QString resolvido = QFileInfo(arquivo).canonicalFilePath();
    return resolvido.isEmpty() ? arquivo : resolvido;
}

bool maisNovo(const QFileInfo& mestre, const QFileInfo& local)
{
    return !local.exists() || mestre.lastModified() > local.lastModified();
}

} // namespace

QString& ExecutavelLocal()
{
    static QString arquivo;
    return arquivo;
}

bool AtualizaExecutavel()
{
    Principal& p = principal();
    // The program folder that is its own server folder holds the master itself:
    // there is nothing to compare it with.
    if (servidorNaPastaDoPrograma())
        return true;
    const QString caption = QStringLiteral("Atualização de Executável");
    auto mensagem = [&](const QString& texto) {
        ui::ui().message(caption, texto, ui::Icon::Error);
        return false;
    };
    const QString titulo = p.vSfw;
    // The copy compared is the one running, wherever the program folder's link to it
    // leads; the previous one is kept beside it.
    const QFileInfo local(executavelEmUso());
    const QFileInfo mestre(p.DirBase + titulo);
    if (!mestre.isFile() || !mestre.isReadable())
        return mensagem(u8("Seu programa não está checando as atualizações.\rA aplicação será encerrada. Entre em "
                           "contato com o suporte."));
    if (maisNovo(mestre, local) && local.absoluteFilePath() != mestre.canonicalFilePath()) {
        QString erro;
        switch (substitui(mestre.absoluteFilePath(), local.absoluteFilePath(),
                          local.absolutePath() + QLatin1Char('/') + titulo + QStringLiteral(".old"), titulo, erro)) {
        case Copia::Feita:
            return mensagem(u8("O sistema foi atualizado e será fechado\rEntre novamente para utilizar."));
        case Copia::FalhaCopia:
            return mensagem(u8("Copia executável ") + titulo + QStringLiteral(" : ") + erro);
        case Copia::FalhaTroca:
            return mensagem(u8("Seu programa está desatualizado.\rA aplicação será encerrada. Entre em contato com o "
                               "suporte."));
        }
    }
    // The installation's second program, a file kept in step under its own name.
    const QString bank = QStringLiteral("nvbank.exe");
    const QFileInfo bankLocal(p.Dirdados + bank);
    const QFileInfo bankMestre(p.DirBase + bank);
    if (bankLocal.exists() && bankMestre.exists() && maisNovo(bankMestre, bankLocal)
        && bankLocal.absoluteFilePath() != bankMestre.absoluteFilePath()) {
        QString erro;
        if (substitui(bankMestre.absoluteFilePath(), bankLocal.absoluteFilePath(), p.Dirdados + QStringLiteral("nvbank.old"), bank, erro)
            == Copia::FalhaCopia)
            return mensagem(u8("Copia executável NvBank: ") + erro);
    }
    return true;
}

} // namespace nvx::core
