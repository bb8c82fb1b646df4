#pragma once
#include "core/forms/tfrmperg.h"
#include "exchange/webshop/alteracaosite.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::exchange::webshop {

// The product that replaces an item of a web-shop order ("Troca/Substituição de
// Produtos") or joins it ("Inclusão de Produtos"): its code, quantity, unit price or
// discount on the list price, and freight, with the total and what is left to charge.
class TFrmAltItSite : public core::TFrmPerg {
public:
    // `valorTrocado`: quantity x unit price of the item exchanged; 0 for an inclusion.
    TFrmAltItSite(bool troca, const QString& texto, Currency valorTrocado, QWidget* parent = nullptr);

    void BtnPesqClick();
    void CalcValor();
    void DBDescExit();
    void DBPrUnitExit();

    // The product found with the quantity and price typed; valid after OK.
    const ItemPedidoSite& item() const { return item_; }
    Currency frete() const;

    QLabel* LblTexto;
    QLineEdit* NLIVRO;
    QPushButton* BtnPesq;
    QLabel* LblLivro;
    QLabel* LblPreco;
    QLineEdit* DBQtde;
    QLineEdit* DBPrUnit;
    QLineEdit* DBDesc;
    QLineEdit* DBFrete;
    QLabel* Total;
    QLabel* Cobrar;
    Currency vTotal, vCobrar;

protected:
    void BtnOKClick() override;

private:
    Currency valor(const QLineEdit* e) const;
    void mostraValor(QLineEdit* e, Currency v);

    bool troca_;
    Currency valorTrocado_;
    Currency lista_; // the book's list price in reais
    bool achado_ = false;
    ItemPedidoSite item_;
};

} // namespace nvx::exchange::webshop
