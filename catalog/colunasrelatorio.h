#pragma once
// The column headers and detail texts of the catalog's list reports, from a table.
#include <QString>
#include <initializer_list>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::report {
class ReportBand;
}

namespace nvx::catalog {

struct ColunaRelatorio {
    const char* nome;   // the detail element's name and the field it prints
    const char* titulo;
    qreal esquerda, largura;
    int decimais = -1;  // numbers: right-aligned with these decimals
};

// One bold header per column and one detail text printing its field.
void AdicionaColunas(core::TFrmModRel& r, std::initializer_list<ColunaRelatorio> colunas);

// "Rotulo" and the value side by side, on one line of `banda` at `topo`.
void AdicionaLinha(report::ReportBand& banda, const QString& nome, const QString& rotulo, const QString& valor,
                   qreal esquerda, qreal topo, qreal largura = 300);

// The heading of a product list: its title in bold and "Produto:" with the product.
void AdicionaCabecalhoProduto(core::TFrmModRel& r, const QString& titulo, const QString& produto);

// "Total" and the sum of a field of the listed rows, in the summary band.
void AdicionaTotal(core::TFrmModRel& r, const char* campo, qreal esquerdaRotulo, qreal esquerda, qreal largura);

} // namespace nvx::catalog
