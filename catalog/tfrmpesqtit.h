#pragma once
#include "core/forms/tfrmbase.h"

#include <QDate>

class QPushButton;
class QTableView;

namespace nvx::db {
class DataSet;
class DataSetModel;
}

namespace nvx::catalog {

// The picker of the short product search result (DM->PesqLv, filled by the caller's
// Bib::PesquisaLivros). A modal result of OK means: the current row of PesqLv is the
// product chosen, or every row when IncluirTodos is true.
class TfrmPesqTit : public nvx::core::TFrmBase {
public:
    // `tipoNF` is the main window's document type: "Outros" titles the author and
    // publisher columns "Grupo" and "Fornec".
    explicit TfrmPesqTit(const QString& tipoNF = QString(), QWidget* parent = nullptr);
    ~TfrmPesqTit() override;

    bool IncluirTodos = false;

    // Shows the list price (field "List") in the price column in place of "sellpr".
    void MostraPrecoLista();

    // What the grid paints in a cell of the current row of `ds`, by the column's field:
    // the status and availability texts, the price, or the field's text.
    static QString TextoCelula(const QString& campo, nvx::db::DataSet& ds);
    // Novelty: `ano` is a number and the year `hoje` or later.
    static bool Novidade(const QString& ano, const QDate& hoje);

    QTableView* Grd;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;
    QPushButton* BtnEstoque;
    QPushButton* BtnTodos;
    QPushButton* BtnFicha;
    QPushButton* BtnEstFFExt;

protected:
    void FormCreate(const QString& tipoNF);
    void GrdDblClick();
    void BtnTodosClick();
    void BtnEstoqueClick();
    void BtnEstFFExtClick();
    void BtnFichaClick();

private:
    nvx::db::DataSetModel* modelo_;
};

} // namespace nvx::catalog
