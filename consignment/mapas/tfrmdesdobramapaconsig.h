#pragma once
// "Desdobra Mapa de Consignação": a supplier's consignment maps split into the
// consignment purchases of the notes it issued for them, typed in or matched from
// its NF-e files.
#include "consignment/mapas/desdobramapa.h"
#include "core/forms/tfrmbase.h"

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace nvx::nfe {
class TNvNFe;
}

namespace nvx::consignment {

class ModeloMapa;

class TfrmDesdobraMapaConsig : public core::TFrmBase {
public:
    explicit TfrmDesdobraMapaConsig(QWidget* parent = nullptr);
    ~TfrmDesdobraMapaConsig() override;

    QLineEdit* edtForn;
    QToolButton* BtnForn;
    QLabel* lblForn;
    QLineEdit* edtPasta;
    QToolButton* btnPasta;
    QLabel* lblArquivo; // the file being read, under the folder
    QLabel* lblAguarde;
    QPushButton *BitBtn1, *btnMarcar, *BtnMTodos, *btnInclui, *BtnGravar, *BtnSair;
    QTableView* DBGrid1;

    const std::vector<ItemMapa>& Itens() const;
    // The component that reads the supplier's files (its schema folder is the program's).
    nfe::TNvNFe& Componente() { return *nfe_; }

    void edtFornChange();
    void BtnFornClick();
    void btnPastaClick();
    void BitBtn1Click();
    void btnMarcarClick();
    void BtnMTodosClick();
    void btnIncluiClick();
    void BtnGravarClick();
    void BtnSairClick();

protected:
    bool formCloseQuery() override;

private:
    void CarregaMapa(const QString& fornecedor);
    void DetalhesNota(int linha);
    void HabilitaControles(bool sim);
    int linhaAtual() const;

    std::unique_ptr<nfe::TNvNFe> nfe_;
    ModeloMapa* modelo_;
    QString cnpj_;
    bool vinculado_ = false;
    bool fechando_ = false; // recorded, or leaving confirmed
};

} // namespace nvx::consignment
