#include "stock/inventario/tfrmrinv.h"

#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"
#include "stock/inventario/bandasinventario.h"
#include "stock/inventario/saidainventario.h"

namespace nvx::stock {

namespace {

int proprioRelInventario(db::DataSet& x)
{
    return InteiroRelInventario(x, "DISP") + InteiroRelInventario(x, "EXAME") + InteiroRelInventario(x, "OUTS")
        - InteiroRelInventario(x, "CONSIG");
}

} // namespace

TFrmRInv::TFrmRInv(db::DataSet& ds, const QString& cabecalho, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRInv"));
    QR.title = QStringLiteral("Inventário");
    db::DataSet* d = &ds;
    const auto quantidade = [d](const char* campo) {
        return NumeroRelInventario(d, "###,##0", [campo](db::DataSet& x) { return double(InteiroRelInventario(x, campo)); });
    };
    MontaRelatorioInventario(
        *this, d, cabecalho,
        {{"Código", 0, 50, TextoRelInventario(d, "NBOOK"), false},
         {"Descrição", 54, 300, TextoRelInventario(d, "TITULO"), false},
         {"Preço R$", 358, 70, NumeroRelInventario(d, "###,##0.00", PrecoRelInventario), true},
         {"Disp", 432, 52, quantidade("DISP"), true},
         {"Ex/Cgr", 488, 52, quantidade("EXAME"), true},
         {"Consig", 544, 52, quantidade("CONSIG"), true},
         {"Dep", 600, 52, quantidade("OUTS"), true},
         {"Próprio", 656, 62, NumeroRelInventario(d, "###,###", [](db::DataSet& x) {
              return double(proprioRelInventario(x));
          }), true}});
    DetailBand1->visibleWhen = [d](const report::ReportContext&) {
        return InteiroRelInventario(*d, "CONSIG") != 0 || InteiroRelInventario(*d, "EXAME") != 0
            || InteiroRelInventario(*d, "OUTS") != 0 || InteiroRelInventario(*d, "DISP") != 0;
    };
    struct Soma {
        qint64 qtde = 0;
        double valor = 0;
        void soma(int q, double preco)
        {
            qtde += q;
            valor += ValorInventario(q, preco);
        }
    } disp, exame, consig, proprio, dep;
    for (ds.first(); !ds.eof(); ds.next()) {
        const double preco = PrecoRelInventario(ds);
        disp.soma(InteiroRelInventario(ds, "DISP"), preco);
        exame.soma(InteiroRelInventario(ds, "EXAME"), preco);
        consig.soma(InteiroRelInventario(ds, "CONSIG"), preco);
        proprio.soma(proprioRelInventario(ds), preco);
        dep.soma(InteiroRelInventario(ds, "OUTS"), preco);
    }
    ds.first();
    int linha = 0;
    for (const auto& [rotulo, s] : {std::pair{"Disp:", disp}, std::pair{"Ex/Cgr:", exame}, std::pair{"Consig:", consig},
                                    std::pair{"Próprio:", proprio}, std::pair{"Dep:", dep}})
        LinhaResumoInventario(*this, linha++, QString::fromUtf8(rotulo),
                              {{400, Bib::FormataNumero("###,##0", double(s.qtde))},
                               {500, Bib::FormataNumero("###,##0.00", s.valor)}});
}

} // namespace nvx::stock
