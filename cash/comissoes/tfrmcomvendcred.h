#pragma once
#include "cash/comissoes/telacomissao.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash::comissoes {

struct Extrato;

// "Comissão por Vendedor" of the store-credit business: the salesperson's
// instalments due or received in the period and the cash entries of the other
// sales due in it, with what fell due split into paid, paid before and late.
class TFrmComVendCred : public TelaComissao {
public:
    explicit TFrmComVendCred(QWidget* parent = nullptr);

    db::MemDataSet Comissoes;

    void BtnVisClick(QObject* Sender) override;
};

// The statement, A4: the rows of `Comissoes` and the summary of `e`, counted once.
class TFrmRelComVendCred : public core::TFrmModRel {
public:
    TFrmRelComVendCred(db::DataSet& comissoes, const Extrato& e, QWidget* parent = nullptr);

    QString tit;
    QString Tit2;
};

// Opens the screen on the server's date as both ends of the period.
void AbreComVendCred();

} // namespace nvx::cash::comissoes
