#pragma once
#include "core/admin/consultaemlote.h"
#include "core/admin/consultaprotegida.h"
#include "core/forms/tfrmbase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTableView;

namespace nvx::db {
class DataSetModel;
}

namespace nvx::core {

// "SQL": the console of the support staff on the database. The support user runs
// queries into the grid, edits the grid and writes the changes back, and runs
// statements; any other user first gives the support password and then may only
// query, in a run where the engine itself refuses any change and any reading of
// the company, system and user tables (ConsultaProtegida). The grid can be saved as
// a spreadsheet. The console is created once and shown again on each command.
class TFrmSQL : public TFrmBase {
public:
    explicit TFrmSQL(QWidget* parent = nullptr);
    ~TFrmSQL() override;

    // The one console of the run, created on first use.
    static TFrmSQL& Instancia();

    void FormShow();
    void BtnOKClick();
    void btnEditarClick();
    void btnExecutarClick();
    void btnGravarClick();
    void btnPlanilhaClick();
    void btnLimparClick();
    void btnSairClick();
    void BitBtn1Click();
    void BitBtn2Click();

    // The statement to run: the selection of the editor, else all of it; empty
    // when the editor holds only blanks.
    QString TextoInstrucao() const;

    ConsultaEmLote SQL;
    ConsultaProtegida Protegida;

    QStackedWidget* PG;
    QWidget* Senha;
    QWidget* Tab;
    QLineEdit* EdtSenha;
    QPushButton* BtnOK;
    QFrame* pnlSQL;
    QPlainTextEdit* Memo1;
    QPushButton* btnEditar;
    QPushButton* btnExecutar;
    QPushButton* btnGravar;
    QPushButton* btnPlanilha;
    QPushButton* btnLimpar;
    QPushButton* btnSair;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QTableView* DBGrid1;
    QStatusBar* sttBar;
    QLabel* sttPainel;

protected:
    void showEvent(QShowEvent* event) override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool suporte() const;
    void fechaConsulta();

    db::DataSetModel* modelo_ = nullptr;
    int falhas_ = 0;
};

} // namespace nvx::core
