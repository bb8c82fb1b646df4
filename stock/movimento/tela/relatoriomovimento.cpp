/*
 * Builds a landscape report from a list of column descriptions, so that the two stock movement
 * layouts differ only in their lists. One pass over the columns creates headings and detail cells,
 * which read the current row when printed; a pass over the rows then fills the totals. The data
 * set must already be filled, and must outlive the report.
 */
#include "stock/movimento/tela/relatoriomovimento.h"
#include "core/bib/bib_formato.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

#include <vector>

namespace nvx::stock {

namespace {

// "VALOR" is worked out here from the row, never read as a field: DISP 8 at PRECO 10 gives 80.
// Detail cells and totals share this function, so both follow the same rule.
double valorMovEst(db::DataSet* d, const char* campo)
{
    if (qstrcmp(campo, "VALOR") == 0)
        return (*d)[QStringLiteral("DISP")].asFloat() * (*d)[QStringLiteral("PRECO")].asFloat();
    return (*d)[QLatin1String(campo)].asFloat();
}

} // namespace

void MontaRelatorioMovimento(core::TFrmModRel& r, db::DataSet* d, const QString* titulo,
                             std::initializer_list<ColunaMovEst> colunas, qreal larguraGrupo)
{
    r.QR.pageSize = {1123, 794};
    r.QR.setData(d);
    core::TituloRelatorio(r, titulo);
    // The group headings under the title, each over its columns.
    const qreal y = r.TitleBand1->height;
    // One slot per column, text columns included, so a column's position is also its index here.
    std::vector<double> totais(colunas.size(), 0);
    int n = 0;
    for (const ColunaMovEst& c : colunas) {
        ++n;
        if (c.grupo) {
            auto& g = r.TitleBand1->addLabel(QStringLiteral("Grupo%1").arg(n), {c.x, y, larguraGrupo, 18}, QString::fromUtf8(c.grupo));
            g.font.setBold(true);
        }
        auto& t = r.ColumnHeaderBand1->addLabel(QStringLiteral("Tit%1").arg(n), {c.x, 2, c.largura, 18}, QString::fromUtf8(c.titulo));
        t.font.setBold(true);
        // The cell's function runs after this call, when the column list may be gone, so it
        // captures copies of these values and not `c`.
        const char* campo = c.campo;
        const char* mascara = c.mascara;
        const bool numero = c.numero;
        auto& e = r.DetailBand1->addText(QStringLiteral("Det%1").arg(n), {c.x, 0, c.largura, 18},
                                                                    [d, campo, mascara, numero](const report::ReportContext&) {
                                                                        return QVariant(numero ? Bib::FormataNumero(mascara, valorMovEst(d, campo))
                                                                                               : (*d)[QLatin1String(campo)].asString().trimmed());
                                                                    });
        if (numero) {
            t.alignment = Qt::AlignRight | Qt::AlignVCenter;
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    r.TitleBand1->height = y + 20;
    // Unsummed columns still advance `i`; otherwise later totals would land in the wrong slot.
    for (d->first(); !d->eof(); d->next()) {
        size_t i = 0;
        for (const ColunaMovEst& c : colunas)
            if (c.numero && c.soma)
                totais[i++] += valorMovEst(d, c.campo);
            else
                ++i;
    }
    // The summing loop left the cursor at the end.
    d->first();
    r.QRBand1->addLabel(QStringLiteral("LblTotais"), {0, 3, 200, 18}, QStringLiteral("Totais do período:")).font.setBold(true);
    size_t i = 0;
    for (const ColunaMovEst& c : colunas) {
        if (c.numero && c.soma) {
            auto& t = r.QRBand1->addLabel(QStringLiteral("Tot%1").arg(i + 1), {c.x - 10, 3, c.largura + 10, 18},
                                          Bib::FormataNumero(c.mascara, totais[i]));
            t.font.setBold(true);
            t.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        ++i;
    }
}

} // namespace nvx::stock
