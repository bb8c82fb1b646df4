/*
 * Copies the database to a single backup file and offers a screen for doing it by hand. CopiaBanco
 * does the work and can be called without the form; the form supplies a path from EdArq and turns
 * the result into a modal result or an error message. ArquivoBackupPadrao proposes the file name,
 * which depends on the database backend.
 */
#include "core/principal/tfrmbackup.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

namespace nvx::core {

bool CopiaBanco(db::Connection& conexao, const QString& destino, QString* erro)
{
    const QFileInfo alvo(destino);
    // Created in the destination's own folder so that the final rename stays on one file system.
    // For "/b/nvdados.bak" the name is like "/b/.nvdados.bak.Ab12Cd".
    QTemporaryFile tmp(alvo.absolutePath() + QStringLiteral("/.") + alvo.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) {
        if (erro)
            *erro = u8("Não foi possível criar arquivo em ") + alvo.absolutePath();
        return false;
    }
    const QString parcial = tmp.fileName();
    // Closing keeps the file and its name; the backup then writes to it by path. On an early
    // return the destructor deletes the partial copy.
    tmp.close();
    if (!db::backupDatabase(conexao, parcial, erro))
        return false;
    // Qt's rename does not overwrite, so the earlier backup has to go first, and only once the new
    // copy is complete.
    QFile::remove(destino);
    if (!tmp.rename(destino)) {
        if (erro)
            *erro = tmp.errorString();
        return false;
    }
    // After the rename the object refers to `destino`, so leaving auto-removal on would delete the
    // finished backup.
    tmp.setAutoRemove(false);
    return true;
}

QString ArquivoBackupPadrao(const db::Connection& conexao, const QString& pasta)
{
    return QDir(pasta).filePath(conexao.backend() == db::Backend::SQLite ? QStringLiteral("nvdados_bkp.db")
                                                                         : QStringLiteral("nvdados.bak"));
}

TFrmbackup::TFrmbackup(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("Frmbackup"));
    setWindowTitle(principal().vSfw);
    auto* lay = new QGridLayout(this);
    EdArq = new QLineEdit(this);
    EdArq->setObjectName(QStringLiteral("EdArq"));
    BtnArq = CriaBotao(this, "BtnArq", "...");
    BtnIniciar = CriaBotao(this, "BtnIniciar", "&Iniciar");
    BtnSair = CriaBotao(this, "BtnSair", "&Sair");
    LblConcluido = CriaRotulo(this, "LblConcluido", "Backup concluído!");
    LblConcluido->hide();
    lay->addWidget(EdArq, 0, 0, 1, 2);
    lay->addWidget(BtnArq, 0, 2);
    lay->addWidget(LblConcluido, 1, 0, 1, 3);
    lay->addWidget(BtnIniciar, 2, 1);
    lay->addWidget(BtnSair, 2, 2);

    QString base = principal().DirBase;
    if (DM && DM->connection().backend() != db::Backend::SQLite) {
        // For a server database the path is cut just after "nvbooks/", which is 8 characters:
        // "/srv/NVBooks/app/" gives i = 5 and left(13), "/srv/NVBooks/". Without a match the base
        // folder is used whole.
        const qsizetype i = base.indexOf(QStringLiteral("nvbooks/"), 0, Qt::CaseInsensitive);
        if (i >= 0)
            base = base.left(i + 8);
    }
    if (DM)
        EdArq->setText(ArquivoBackupPadrao(DM->connection(), base));
    connect(BtnArq, &QPushButton::clicked, this, [this] { BtnArqClick(); });
    connect(BtnIniciar, &QPushButton::clicked, this, [this] { BtnIniciarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

void TFrmbackup::BtnArqClick()
{
    const QString arquivo = ui::ui().saveFileName(u8("Diretório de backup"), QFileInfo(EdArq->text()).absolutePath(), QString());
    if (!arquivo.isEmpty())
        EdArq->setText(arquivo);
}

void TFrmbackup::BtnIniciarClick()
{
    const QString arquivo = EdArq->text().trimmed();
    if (arquivo.isEmpty())
        return;
    // The inner block destroys the Ampulheta before the form closes or a message appears.
    bool ok = false;
    {
        Ampulheta ampulheta;
        BtnIniciar->setEnabled(false);
        BtnSair->setEnabled(false);
        ok = CopiaBanco(DM->connection(), arquivo);
    }
    if (ok) {
        LblConcluido->show();
        setModalResult(ui::mrOk);
        return;
    }
    ui::ui().message(QStringLiteral("Atenção!"), u8("Ocorreu um problema na rotina de backup. Verifique."), ui::Icon::Error);
    BtnSair->setEnabled(true);
}

} // namespace nvx::core
