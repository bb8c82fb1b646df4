#pragma once
#include "cash/comissoes/telacomissao.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash::comissoes {

// The sales reports by document date: a title, the period and salesperson lines,
// the columns over `linhas` and one summary line of totals fixed when it is made.
class TFrmRVendas : public core::TFrmModRel {
public:
    TFrmRVendas(const char* nome, const char* titulo, db::DataSet& linhas, QWidget* parent);

    QString tit, QRPeriodo, QRVendedor;
    QString Resumo;
};

class TFrmRVendVCred : public TFrmRVendas {
public:
    explicit TFrmRVendVCred(db::DataSet& vendas, QWidget* parent = nullptr);
};

class TFrmRVendvCredS : public TFrmRVendas {
public:
    explicit TFrmRVendvCredS(db::DataSet& sinVendas, QWidget* parent = nullptr);
};

class TFrmRResVendaCred : public TFrmRVendas {
public:
    explicit TFrmRResVendaCred(db::DataSet& sinVendas, QWidget* parent = nullptr);
};

// "Relatório de vendas - Faturamento": one salesperson's sales and returns, listed
// ("Analítico") or by month ("Sintético").
class TFrmVendVCred : public TelaComissao {
public:
    explicit TFrmVendVCred(QWidget* parent = nullptr);
    core::GrupoRadio* RGTipoRel;
    void BtnVisClick(QObject* Sender) override;
};

// "Resumo de Vendas - Faturamento": every salesperson's net figures.
class TFrmResVendaCred : public TelaComissao {
public:
    explicit TFrmResVendaCred(QWidget* parent = nullptr);
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash::comissoes
