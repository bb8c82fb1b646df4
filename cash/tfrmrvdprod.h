#pragma once
#include "cash/vendasproduto/vendasproduto.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <functional>
#include <map>

namespace nvx::report {
class ReportBand;
struct ReportContext;
}

namespace nvx::cash {

// The figures of the summary of a sales list.
struct ResumoVendas {
    int qtde = 0;
    Currency lista, vendas;
    // The freight, IPI and other amounts; none prints an empty figure.
    std::optional<Currency> outros;
    // Without it the summary has no "Valor Frete/IPI/Outros:" line.
    bool linhaOutros = true;
};
// The left edge of the label and of the quantity, list and sale columns.
struct ColunasResumoVendas {
    qreal rotulo, qtde, lista, valor;
};
// The sums of a group of a sales list.
struct SomaVendas {
    int qtde = 0;
    Currency lista, vendas;
    void soma(int q, Currency l, Currency v)
    {
        qtde += q;
        lista += l;
        vendas += v;
    }
};
// A group footer's bold quantity, list and sale sums at the columns of `x`, read when
// it prints.
void FigurasGrupoVendas(report::ReportBand& banda, const QString& prefixo,
                        std::function<SomaVendas(const report::ReportContext&)> soma, const ColunasResumoVendas& x);

// "Totais:", "Desconto concedido:" with the discount's share of the list value (0
// when that is 0), "Valor Frete/IPI/Outros:" and "Vendas do Período:" (the sales
// plus the other amounts), in bold lines of `banda`, whose height it sets.
void ImprimeResumoVendas(report::ReportBand& banda, const ResumoVendas& r, const ColunasResumoVendas& x);

// "Vendas por Produto": the products of its caller's rows within each publisher, with
// the description, the branch's stock, quantity, list value and sale value, the
// publisher's totals, and the summary with the discount given, the other amounts and
// the period's sales. The caller sets the title `tit` and the subtitle `Cliente`.
class TFrmRVdProd : public core::TFrmModRel {
public:
    TFrmRVdProd(const VendasProduto& vendas, QWidget* parent = nullptr);
    // With `comEstoque` false (sales by customer) there is no "Disp" column and the
    // description is author " - " title.
    TFrmRVdProd(const VendasProduto& vendas, bool comEstoque, QWidget* parent = nullptr);

    QString tit, Cliente;

private:
    db::MemDataSet linhas_;
    std::map<QString, SomaVendas> porEditora_;
};

} // namespace nvx::cash
