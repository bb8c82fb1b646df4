#pragma once
#include "core/forms/tfrmbase.h"

#include <QString>
#include <functional>

namespace nvx::core {
class GrupoRadio;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// "Pesquisa": finds products by code/ISBN/EAN or by criteria into DM->LvEst, shows one
// product on the detail page and adds it to the order buffer DM->AuxPed. A search of
// several products closes the screen with LvEst open, for the opener's list.
class TFrmPesq : public nvx::core::TFrmBase {
public:
    explicit TFrmPesq(QWidget* parent = nullptr);
    ~TFrmPesq() override;

    bool PesqDir = false; // direct mode: the operation is chosen on the first inclusion
    QString vCF;          // order mode: the order's party code (customer discounts)

    // Order mode: what the order screen does after each posted item (save button,
    // header totals, totals shown).
    std::function<void()> aposIncluir;

    // Direct mode, nothing chosen yet (Op "Pesq"): the operation dialog, which sets
    // contexto().Op (and vES) or leaves "Pesq" on a cancel. True when an operation
    // is chosen.
    static bool EscolheOperacao();

    // Outcome of the inclusion of one product.
    enum class Inclusao { Incluido, Recusado, SemPreco };
    // The inclusion rule for the current row of `lv` (LvEst columns) into DM->AuxPed,
    // for the operation in contexto().Op. `listado`: the message texts name the
    // product (found-products list); `cliente`: the customer code of the discounts,
    // empty for none; `direto`: direct mode (a stock refusal puts Op back to "Pesq").
    static Inclusao IncluiProduto(nvx::db::DataSet& lv, const QString& cliente, bool listado, bool direto);

    void Pesquisa();
    void PesqCod();
    void BtnPesqClick();
    void BtnLimparClick();
    void EdtEditChange();
    void BtnEspecClick();
    void PagVisEnter();
    void BtnIncluirClick();
    void BtnEstoqueClick();
    void BtnEstFFExtClick();
    void BtnFichaClick();
    void BtnCopiaISBNClick();
    void BtnSairClick();

    QStackedWidget* Pgc;
    QWidget* PagPesq;
    QWidget* PagVis;
    QLineEdit *EdtCod, *EdtAutor, *EdtChaves, *EdtEdit;
    QComboBox* EdtEspec;
    core::GrupoRadio *EdtPesqTit, *EdtOrdem, *EdtDI, *RGStatus;
    QLabel *LblEditora, *LblEspec;
    QPushButton *BtnPesq, *BtnLimpar, *BtnSair, *BtnEditora, *BtnEspec;
    QLabel *LblAuthor, *lblAutor, *LblTitulo, *LblNomeEditora, *LblFornCap, *LblForn, *LblNomeEspec, *LblStatus,
        *LblPreco, *LblImportado, *LblInativo, *LblEncad, *LblQtPag, *LblPeso, *LblEstoque;
    // The product's code and ISBN, beside the button that copies the ISBN.
    QLabel* LblCodigos;
    QPushButton *BtnIncluir, *BtnFicha, *BtnEstoque, *BtnEstFFExt, *BtnCopiaISBN, *BtnPesqVis, *BtnSairVis;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraVis();
};

} // namespace nvx::catalog
