#pragma once
#include "core/forms/tfrmbase.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace nvx::catalog {

class ListaProdutos;

// "Livros Encontrados": the products of DM->LvEst, marked with a double click or
// Enter, and added together to the order buffer DM->AuxPed by "&Incluir".
class TFrmCons : public nvx::core::TFrmBase {
public:
    explicit TFrmCons(QWidget* parent = nullptr);
    ~TFrmCons() override;

    bool PesqDir = false;
    QString vCF;
    int Qtmarcados = 0;
    bool MostraEstoque = true;
    // The price column shows LIST (supplier operations); set before showing.
    bool MostraLista = false;
    // Order mode: what the order screen does after each posted item.
    std::function<void()> aposIncluir;

    void GrdDblClick();
    void BtnMTodosClick();
    void BtnIncluirClick();
    void BtnImprimirClick();
    void BtnPesqClick();
    void BtnEstoqueClick();
    void BtnEstFFExtClick();
    void BtnFichaClick();

    QTableView* Grd;
    QLabel *LblQtde, *LblQtMarcados;
    QPushButton *BtnPesq, *BtnSair, *BtnIncluir, *BtnImprimir, *BtnMTodos, *BtnEstoque, *BtnFicha, *BtnEstFFExt;

protected:
    void formShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The count beside the list is the one of the search that filled it, taken each
    // time the list is reloaded: a search running in the dialog in front, or one
    // answered "No" at its question, never leaves another search's count beside the
    // rows. Reloading also clears the marks.
    void listaRecarregada();
    void mostraQtde();
    int qtdeLista_ = 0;
    int linhaAtual() const;
    // DM->LvEst on the grid's current row; false when the list is empty.
    bool posicionaLinhaAtual();
    ListaProdutos* modelo_ = nullptr;
};

} // namespace nvx::catalog
