#pragma once
#include "core/forms/tfrmmanutencao.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace nvx::db {
class DataSetModel;
}

namespace nvx::core {

// The registry screen: a list page (the verbs, an incremental search and the grid
// of Tabela) and a record page (the derived screen's controls on TbsFicha, with OK
// and Cancel). The verbs switch between the pages. After DefinirBotoes the screen
// is a picker: the caller shows it modally and, when Selecionado is true, reads the
// chosen row as the current row of Tabela.
class TFrmManPageControl : public TFrmManutencao {
public:
    explicit TFrmManPageControl(nvx::db::DataSet* tabela, QWidget* parent = nullptr);
    explicit TFrmManPageControl(std::unique_ptr<nvx::db::DataSet> tabela, QWidget* parent = nullptr);
    ~TFrmManPageControl() override;

    // The record page with a new row. A failure shows the list page again and goes on.
    void Incluir() override;
    // The record page with the current row in edit state. A failure (an empty
    // registry, a row held elsewhere) shows the list page again and goes no further.
    void Alterar() override;
    // The record page without changes: only OK leads back.
    void Visualizar() override;
    // Posts and goes back to the list page; when posting fails the record page stays.
    void Confirmar() override;
    // Cancels and goes back to the list page.
    void Cancelar() override;
    // Marks the current row as chosen and closes.
    virtual void Selecionar();
    // Turns the list page into a picker: only BtnIncluir (enabled when `AbIncluir`),
    // BtnSelecionar and BtnCancelar2 remain.
    virtual void DefinirBotoes(bool AbIncluir);
    // In selection mode selects, otherwise edits.
    virtual void GrdManutencaoDblClick();
    // Moves to the first row whose `nome` begins with the text typed (upper case,
    // case-sensitive); without a match the cursor stays where it is.
    virtual void EdtPesquisaChange();
    // A key typed into the search: Enter (13) does what a double click does.
    // Setting the key to 0 drops it.
    virtual void EdtPesquisaKeyPress(QChar& Key);

    // The grid's view of Tabela (every field, titled by its label, until the
    // derived screen chooses columns).
    nvx::db::DataSetModel* Modelo() const { return modelo_; }
    bool NaFicha() const;

    bool Selecionado = false;

    QStackedWidget* PgcManutencao;
    QWidget* TbsLista;
    QWidget* TbsFicha;
    QFrame* Painel;
    QToolButton* BtnIncluir;
    QToolButton* BtnAlterar;
    QToolButton* BtnExcluir;
    QToolButton* BtnVisualizar;
    QToolButton* BtnSair;
    QToolButton* BtnSelecionar;
    QToolButton* BtnCancelar2;
    QLabel* LbPesquisa;
    QLineEdit* EdtPesquisa;
    QTableView* GrdManutencao;
    QToolButton* BtnProcesso;
    QLabel* LblProcesso;
    QFrame* Panel2;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

protected:
    void MostraLista();
    void MostraFicha();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void monta();
    void sincronizaGrade();

    nvx::db::DataSetModel* modelo_ = nullptr;
    std::unique_ptr<nvx::db::DataSetListener> ouvinteGrade_;
    bool sincronizando_ = false;
};

} // namespace nvx::core
