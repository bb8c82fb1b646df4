/*
 * Prints the sales grouped by country on a wide page. One pass over the lines fills the row texts
 * and, from the unformatted amounts, the sums by country and the overall sums. The group footers
 * look their country up in the maps when they print, so the maps are members, while the overall
 * sums go into the summary at once. The short form hides bands and leaves the data the same.
 */
#include "cash/tfrmrvdpais.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

TFrmRVdPais::TFrmRVdPais(const VendasPais& vendas, bool resumido, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdPais"));
    setWindowTitle(QStringLiteral("Vendas por País"));
    QR.pageSize = QSizeF(1123, 794);
    for (const char* c : {"GRUPO", "NOMEPAIS", "NBOOK", "ISBN1", "SHORTN", "DESCRICAO", "DISP", "QTDE", "VDLISTA", "VENDAS"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    SomaVendas geral;
    for (const LinhaVendaPais& l : vendas.linhas) {
        // No country and code 0 are two groups.
        const QString grupo = l.pais ? QString::number(*l.pais) : QStringLiteral("-");
        // The values follow the order of the addField loop. The group key comes first: a missing
        // country gives "-" and code 0 gives "0".
        linhas_.appendRecord({grupo, l.nomePais, l.nbook, l.isbn, l.shortn,
                              Bib::ValorExpressaoDescricao(l.titulo, l.autor, l.edicao), Bib::FormataNumero("####0", l.disp),
                              Bib::FormataNumero("###,##0", l.qtde), TextoDinheiro(l.vdLista), TextoDinheiro(l.vendas)});
        porPais_[grupo].soma(l.qtde, l.vdLista, l.vendas);
        // Every line writes the name again, so a country's footer shows the name from its last
        // line.
        nomePais_[grupo] = l.nomePais;
        geral.soma(l.qtde, l.vdLista, l.vendas);
    }
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &semSubtitulo_);
    db::DataSet* ds = &linhas_;
    // One set of edges serves the detail columns, the country footers and the summary, which keeps
    // the figures aligned; 560 places only the summary's labels.
    const ColunasResumoVendas x{560, 770, 830, 940};
    ColunasLista(*this, *DetailBand1,
                 {{"#Livro", 0, 46, TextoDoCampo(ds, "NBOOK")},
                  {"ISBN", 48, 100, TextoDoCampo(ds, "ISBN1")},
                  {"Editora", 150, 60, TextoDoCampo(ds, "SHORTN")},
                  {"Descrição", 212, 500, TextoDoCampo(ds, "DESCRICAO")},
                  {"Disp", 714, 54, TextoDoCampo(ds, "DISP"), true},
                  {"Qtde", x.qtde, 54, TextoDoCampo(ds, "QTDE"), true},
                  {"Valor Lista", x.lista, 104, TextoDoCampo(ds, "VDLISTA"), true},
                  {"Valor Venda", x.valor, 108, TextoDoCampo(ds, "VENDAS"), true}});
    // The rows stay in the dataset even when hidden, since it is their GRUPO values that make the
    // country groups and their footers.
    DetailBand1->visible = !resumido;

    report::Report::Group& g = QR.addGroup(QStringLiteral("GRUPO"), 22, 22);
    g.header->visible = !resumido;
    TextoNegrito(*g.header, QStringLiteral("LblPaisTit"), {0, 3, 40, 18}, QStringLiteral("País:"));
    TextoNegrito(*g.header, QStringLiteral("LblPais"), {42, 3, 500, 18}, TextoDoCampo(ds, "NOMEPAIS"));
    TextoNegrito(*g.footer, QStringLiteral("LblTotPais"), {150, 2, 100, 18}, QStringLiteral("Total do País"));
    // The footer prints once the next group's row is current: the name comes by the key.
    TextoNegrito(*g.footer, QStringLiteral("LblPais2"), {252, 2, 460, 18}, [this](const ReportContext& c) {
        return QVariant(nomePais_[c.groupKeys.value(0).toString()]);
    });
    // Key 0 is the country, the only group here. The lookup uses operator[], so a key that is not
    // in the map would give zero sums instead of failing.
    FigurasGrupoVendas(*g.footer, QStringLiteral("Pais"),
                       [this](const ReportContext& c) { return porPais_[c.groupKeys.value(0).toString()]; }, x);
    // The fifth member, linhaOutros, keeps its default of true, so the line of other amounts is
    // there even when its figure is empty.
    ImprimeResumoVendas(*QRBand1, {geral.qtde, geral.lista, geral.vendas, vendas.outros}, x);
}

} // namespace nvx::cash
