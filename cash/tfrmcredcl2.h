#pragma once
#include "cash/rotulosparcela.h"
#include "core/forms/tfrmperg.h"
#include "platform/base/currency.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

namespace nvx::cash {

// "Crédito de Clientes - Movimentação Financeira": a credit committed to one of the
// customer's open instalments (or its committed instalment changed), the rest of a
// larger credit left open to be committed to another instalment.
class TFrmCredCL2 : public core::TFrmPerg {
public:
    // The credit `nreg` of the customer named `nome`; open instalments of `filial`.
    TFrmCredCL2(int nreg, const QString& nome, const QString& filial, QWidget* parent = nullptr);

    QLabel *LblNome, *LblCredito;
    QStackedWidget* PageControl1;
    QWidget *TabLista, *TabPg;
    QTableView* DBGrid1;
    RotulosParcela Parcela;
    QLabel* lblLiquido;
    QLineEdit *DBDescricao, *CredUtil;

    db::Query AxFin;    // the instalments offered, or the committed one
    Currency vCredUtil; // the amount already applied to the instalment shown
    bool Gravou = false;

    void DBGrid1DblClick();
    void CalcVlpgto();
    bool CredUtilExit();
    void BtnOKClick() override;

private:
    void abreCredito(int nreg);
    Currency utilizado() const;

    int nreg_ = 0;
    QString cliforn_, filial_;
    Currency credito_, vlbaixa_;
};

} // namespace nvx::cash
