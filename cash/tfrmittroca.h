#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::cash {

// "Troca Rápida de Produtos": one returned item, its sale row chosen by the product
// code among the open sale rows of the order (or of the customer), at the price of
// the sale. DM->Troca is left on the chosen sale row.
class TFrmItTroca : public core::TFrmPerg {
public:
    // `nped` the order number found on the return screen (empty: every open sale of
    // `cliente`); the rows of DM->AuxPed are what is already being returned.
    TFrmItTroca(const QString& nped, const QString& cliente, QWidget* parent = nullptr);

    QLabel* Operacao;
    QLineEdit* NLIVRO;
    QPushButton* BtnPesq;
    QLabel *DBText2, *DBText3, *DBText4, *DBText5;
    QLabel* LblImportado;
    QLineEdit *DBPrLista, *DBQtde, *DBDesc, *DBPrUnit;
    QLabel* Total;

    double vTotal = 0;
    int vQtde = 0;

    // Validates the code and chooses the sale row (inclusion only); false after its message.
    bool NLIVROExit();
    void CalcValor();
    // False after "A quantidade não pode ser maior que a original" (or a quantity below 1).
    bool DBQtdeExit();
    int quantidade() const;
    // Alteration of a listed row: the sale row `nregAnt`; `jaListado` what the row holds.
    void PreparaAlteracao(qint64 nregAnt, int jaListado);
    void MostraProduto(const QString& nbook);

protected:
    void BtnOKClick() override;

private:
    QString nped_, cliente_;
    bool escolhido_ = false;
    double prunit_ = 0; // the sale's unit price, locked
};

// The sale rows of DM->Troca: the MOVCLI columns of open sales with the header's
// number, document, series, type, date, value, salesperson and party.
QString SqlVendaDevolucao(const QString& condicao);

} // namespace nvx::cash
