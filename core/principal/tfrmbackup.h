#pragma once
// The database backup: the routine of the version control and the backup screen of the main window.
#include "core/forms/tfrmbase.h"
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::db {
class Connection;
}

namespace nvx::core {

// Copies the configured database into a temporary file beside `destino`, renamed to
// it only when the copy is complete; false (with the reason) otherwise, leaving an
// earlier backup of that name as it was.
bool CopiaBanco(db::Connection& conexao, const QString& destino, QString* erro = nullptr);

// The backup file of the version control in `pasta`: "nvdados_bkp.db" for the
// embedded database, "nvdados.bak" for the server's.
QString ArquivoBackupPadrao(const db::Connection& conexao, const QString& pasta);

// The backup screen: a file name (proposed from the server folder), "&Iniciar" and
// "&Sair".
class TFrmbackup : public TFrmBase {
public:
    explicit TFrmbackup(QWidget* parent = nullptr);

    QLineEdit* EdArq;
    QPushButton* BtnArq;
    QPushButton* BtnIniciar;
    QPushButton* BtnSair;
    QLabel* LblConcluido;

    void BtnArqClick();
    void BtnIniciarClick();
};

} // namespace nvx::core
