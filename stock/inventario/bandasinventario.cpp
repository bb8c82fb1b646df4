/*
 * Lays out the summary lines of the inventory reports and reads the figures of their rows. The
 * readers take the dataset's current row, while SomaColunaInventario walks every row and goes back
 * to the first, so it must not run while something else is walking the same dataset.
 */
#include "stock/inventario/bandasinventario.h"

#include "core/bib/bib_formato.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"
#include "stock/inventario/saidainventario.h"

namespace nvx::stock {

using report::ReportContext;

void LinhaResumoInventario(core::TFrmModRel& r, int linha, const QString& rotulo,
                           const std::vector<std::pair<qreal, QString>>& valores)
{
    const qreal y = 3 + linha * 20;
    r.QRBand1->height = std::max(r.QRBand1->height, y + 22);
    auto& l = r.QRBand1->addLabel(QStringLiteral("LblResumo%1").arg(linha), {300, y, 90, 18}, rotulo);
    l.font.setBold(true);
    int i = 0;
    for (const auto& [x, texto] : valores) {
        auto& v = r.QRBand1->addLabel(QStringLiteral("Resumo%1_%2").arg(linha).arg(i++), {x, y, 90, 18}, texto);
        v.font.setBold(true);
        v.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

report::ReportElement::ValueFn NumeroRelInventario(db::DataSet* d, const char* padrao,
                                                   std::function<double(db::DataSet&)> valor)
{
    // The figure is worked out when the element asks for it, from the row current then, so the
    // dataset and the pattern text must outlive the returned function.
    return [d, padrao, valor](const ReportContext&) { return QVariant(Bib::FormataNumero(padrao, valor(*d))); };
}

SomaRelInventario SomaColunaInventario(db::DataSet& ds, const char* campo, bool soPositivos)
{
    SomaRelInventario s;
    for (ds.first(); !ds.eof(); ds.next()) {
        const int q = InteiroRelInventario(ds, campo);
        if (soPositivos && q <= 0)
            continue;
        s.qtde += q;
        s.valor += ValorInventario(q, PrecoRelInventario(ds));
    }
    ds.first();
    return s;
}

int InteiroRelInventario(db::DataSet& d, const char* campo)
{
    return d[QString::fromLatin1(campo)].asInteger();
}

double PrecoRelInventario(db::DataSet& d)
{
    return d[QStringLiteral("PRECO")].asFloat();
}

} // namespace nvx::stock
