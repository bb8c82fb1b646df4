/*
 * Sets up the whole report in the constructor: columns bound to the dataset's fields, a rule that
 * hides rows, and summary lines whose totals are added up at once. The column and row rules keep a
 * pointer to the dataset, so it must outlive the form. Adding up the totals walks the rows and
 * moves the dataset's cursor.
 */
#include "stock/inventario/tfrmrinv.h"

#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"
#include "stock/balanco/bandasbalanco.h"
#include "stock/inventario/bandasinventario.h"
#include "stock/inventario/saidainventario.h"

namespace nvx::stock {

namespace {

// Consigned goods are taken off the other three quantities: 10 in DISP, 2 in EXAME, 3 in OUTS and
// 4 in CONSIG give 11.
int proprioRelInventario(db::DataSet& x)
{
    return InteiroRelInventario(x, "DISP") + InteiroRelInventario(x, "EXAME") + InteiroRelInventario(x, "OUTS")
        - InteiroRelInventario(x, "CONSIG");
}

} // namespace

TFrmRInv::TFrmRInv(db::DataSet& ds, const QString& titulo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRInv"));
    QR.title = QStringLiteral("Inventário");
    db::DataSet* d = &ds;
    const auto quantidade = [d](const char* campo) {
        return NumeroRelInventario(d, "###,##0", [campo](db::DataSet& x) { return double(InteiroRelInventario(x, campo)); });
    };
    cabecalho = titulo;
    MontaRelatorioBalanco(
        *this, d, &cabecalho,
        {{"Código", 0, 50, TextoBalanco(d, "NBOOK"), false},
         {"Descrição", 54, 300, TextoBalanco(d, "TITULO"), false},
         {"Preço R$", 358, 70, NumeroRelInventario(d, "###,##0.00", PrecoRelInventario), true},
         {"Disp", 432, 52, quantidade("DISP"), true},
         {"Ex/Cgr", 488, 52, quantidade("EXAME"), true},
         {"Consig", 544, 52, quantidade("CONSIG"), true},
         {"Dep", 600, 52, quantidade("OUTS"), true},
         {"Próprio", 656, 62, NumeroRelInventario(d, "###,###", [](db::DataSet& x) {
              return double(proprioRelInventario(x));
          }), true}});
    // One quantity other than zero is enough to print the row, even when own stock comes to zero,
    // as with DISP 2 and CONSIG 2. A hidden row has four zeros and so adds no quantity to the
    // totals.
    DetailBand1->visibleWhen = [d](const report::ReportContext&) {
        return InteiroRelInventario(*d, "CONSIG") != 0 || InteiroRelInventario(*d, "EXAME") != 0
            || InteiroRelInventario(*d, "OUTS") != 0 || InteiroRelInventario(*d, "DISP") != 0;
    };
    SomaRelInventario proprio;
    for (ds.first(); !ds.eof(); ds.next()) {
        proprio.qtde += proprioRelInventario(ds);
        proprio.valor += ValorInventario(proprioRelInventario(ds), PrecoRelInventario(ds));
    }
    const SomaRelInventario disp = SomaColunaInventario(ds, "DISP", false);
    const SomaRelInventario exame = SomaColunaInventario(ds, "EXAME", false);
    const SomaRelInventario consig = SomaColunaInventario(ds, "CONSIG", false);
    const SomaRelInventario dep = SomaColunaInventario(ds, "OUTS", false);
    int linha = 0;
    // The labels are decoded as UTF-8 because "Próprio:" has an accented letter. The order of this
    // list is the order of the printed lines, numbered from 0.
    for (const auto& [rotulo, s] : {std::pair{"Disp:", disp}, std::pair{"Ex/Cgr:", exame}, std::pair{"Consig:", consig},
                                    std::pair{"Próprio:", proprio}, std::pair{"Dep:", dep}})
        LinhaResumoInventario(*this, linha++, QString::fromUtf8(rotulo),
                              {{400, Bib::FormataNumero("###,##0", double(s.qtde))},
                               {500, Bib::FormataNumero("###,##0.00", s.valor)}});
}

} // namespace nvx::stock
