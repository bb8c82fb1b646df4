#pragma once
#include "core/forms/tfrmmodrel.h"

#include <QSet>

namespace nvx::db {
class DataSet;
}

namespace nvx::cash {

// "Crédito de Clientes: " + code + " - " + name (landscape): the customer's credits
// grouped by document and order, each group's instalments they paid below it; a
// group of one single credit with nothing used prints its header only.
class TFrmRCredCL2 : public core::TFrmModRel {
public:
    // `relcli`: the customer's credits with their instalments, by nfcred, npedcred, nregcred.
    TFrmRCredCL2(db::DataSet& relcli, const QString& titulo, QWidget* parent = nullptr);

    QString TitRel;
    // The credits (nregcred) whose detail line is not printed.
    QSet<int> Cobranca;

    // The rows of groups made of one credit with nothing used; `relcli` is left on its first row.
    static QSet<int> CreditosSemDetalhe(db::DataSet& relcli);

private:
    double vencto_ = 0, credito_ = 0, pagto_ = 0;
};

// The customer's credits, whatever their state, with their committed instalments.
QString SqlRelatorioCliente();

} // namespace nvx::cash
