/*
 * Lays out a report of a section's sales by publisher, entirely in the constructor. One pass over
 * the sales writes each line as formatted text into an in-memory dataset and adds its raw numbers
 * to a total kept per group key. The detail columns then read the text fields, while the group
 * footer finds its total in the map by the same key, so no figure is added up from formatted text.
 * The summary band takes its sums from the sales object.
 */
#include "cash/tfrmrvdsecao.h"
#include "cash/filtrovendas/somas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrvdprod.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

TFrmRVdSecao::TFrmRVdSecao(const VendasSecao& vendas, bool resumido, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdSecao"));
    setWindowTitle(QStringLiteral("Vendas por Seção"));
    for (const char* c : {"GRUPO", "NOME", "PUBLISHER", "NBOOK", "ISBN1", "TITLE", "DISP", "QTDE", "VDLISTA", "VENDAS"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    for (const LinhaVendaSecao& l : vendas.linhas) {
        // By publisher, not by name alone: two publishers of one name stay apart.
        const QString grupo = l.editora + QLatin1Char('|') + l.nomeEditora;
        // Values are positional: they follow the order in which the fields were added above.
        linhas_.appendRecord({grupo, l.nomeEditora, l.editora, l.nbook, l.isbn, l.titulo, Bib::FormataNumero("####0", l.disp),
                              Bib::FormataNumero("###,##0", l.qtde), TextoDinheiro(l.vdLista), TextoDinheiro(l.vendas)});
        porEditora_[grupo].soma(l.qtde, l.vdLista, l.vendas);
    }
    linhas_.first();
    QR.setData(&linhas_);
    // Addresses are handed over because the caller fills both strings after this constructor has
    // run.
    TitulosLista(*this, &tit, &TitSecao);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"#Livro", 0, 46, TextoDoCampo(ds, "NBOOK")},
                  {"ISBN", 48, 92, TextoDoCampo(ds, "ISBN1")},
                  {"Descrição", 142, 262, TextoDoCampo(ds, "TITLE")},
                  {"Disp", 406, 40, TextoDoCampo(ds, "DISP"), true},
                  {"Qtde", 448, 54, TextoDoCampo(ds, "QTDE"), true},
                  {"Valor Lista", 504, 104, TextoDoCampo(ds, "VDLISTA"), true},
                  {"Valor Venda", 610, 108, TextoDoCampo(ds, "VENDAS"), true}});
    DetailBand1->visible = !resumido;

    report::Report::Group& g = QR.addGroup(QStringLiteral("GRUPO"), 22, 22);
    g.header->visible = !resumido;
    TextoNegrito(*g.header, QStringLiteral("PUBLISHER"), {0, 3, 60, 18}, TextoDoCampo(ds, "PUBLISHER"));
    TextoNegrito(*g.header, QStringLiteral("NOMEED"), {62, 3, 400, 18}, TextoDoCampo(ds, "NOME"));
    const auto doGrupo = [this](const ReportContext& c) { return porEditora_[c.groupKeys.value(0).toString()]; };
    // A key such as "12|Alfa" prints "Total de Alfa"; taking everything after the first bar also
    // keeps a bar within the name.
    TextoNegrito(*g.footer, QStringLiteral("LblTotEd"), {0, 2, 320, 18}, [](const ReportContext& c) {
        return QVariant(QStringLiteral("Total de ") + c.groupKeys.value(0).toString().section(QLatin1Char('|'), 1));
    });
    // Copied, because the lambda outlives this call and `vendas` is only a reference.
    const Currency totalFilial = vendas.totalFilial;
    TextoNegrito(*g.footer, QStringLiteral("TPerc"), {326, 2, 100, 18}, [doGrupo, totalFilial](const ReportContext& c) {
        return QVariant(Bib::FormataNumero("###,##0.00", Percentual(doGrupo(c).vendas, totalFilial)) + QLatin1Char('%'));
    }, true);
    FigurasGrupoVendas(*g.footer, QStringLiteral("Ed"), doGrupo, {250, 448, 504, 610});

    ResumoVendas resumo{vendas.somaQtde(), vendas.somaLista(), vendas.somaVendas(), std::nullopt};
    resumo.linhaOutros = false;
    ImprimeResumoVendas(*QRBand1, resumo, {250, 448, 504, 610});
}

} // namespace nvx::cash
