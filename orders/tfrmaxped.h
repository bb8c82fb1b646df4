#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::orders {

// "Itens sem pedido": the branch's to-order list turned into supplier orders (mode
// "P") or orders to another branch (mode "X"). The rows are a copy marked on screen;
// rows are added by hand and deleted here, and the marked ones go to the order screen.
class TFrmAxPed : public core::TFrmBase {
public:
    explicit TFrmAxPed(QWidget* parent = nullptr);
    ~TFrmAxPed() override;

    QString vOP = QStringLiteral("P");

    QLabel* LblProcesso;
    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QComboBox* EdtSecao;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* BtnPesqtit;
    QLineEdit* EdtFilial;
    QLineEdit* EdtQtde;
    QLineEdit* EdtPrUnit;
    QPushButton* BtnIncluir;
    core::ListaMarcacao* Lista;
    QLineEdit* EdtForn;
    QLineEdit* EdtFil;
    QPushButton* BtnForn;
    QLabel* LblForn;
    QLabel* LblFatMin;
    QPushButton* BitBtn1;
    QPushButton* BtnFichaLv;
    QPushButton* BtnEstForn;
    QPushButton* BtnExcluir;
    QPushButton* BtnPed;
    QPushButton* BtnEstoque;
    QPushButton* BtnSair;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void EdtEditChange();
    void BtnEditoraClick();
    void EdtFornChange();
    void EdtFilChange();
    void BtnFornClick();
    void BtnPesqtitClick();
    void BtnIncluirClick();
    void BtnExcluirClick();
    void BtnEstFornClick();
    void BtnPedClick();
    void BitBtn1Click();
    void BtnFichaLvClick();
    void BtnEstoqueClick();
    // Reloads the list from the database (marks and totals lost).
    void Carrega();

protected:
    void formShow() override;
    void formClose() override;

private:
    // The product found for the manual row.
    struct ProdutoManual {
        QString nbook, moeda, shortn;
        double list = 0;
    };
    void preencheProduto();
    void limpaEntrada();
    void aplicaFiltro(const std::function<bool(db::DataSet&)>& aceita);
    // Takes the marked rows another workstation ordered meanwhile out of the list.
    void tiraJaPedidos();
    void incluiItensMarcados();
    QString parte() const;

    db::Query Ped;
    ProdutoManual produto_;
};

} // namespace nvx::orders
