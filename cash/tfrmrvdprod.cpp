/*
 * Prints the sales by product grouped by publisher, and supplies the footer figures and the
 * summary block that sales lists share. The constructor stores each line as texts under a
 * publisher key and adds its unformatted amounts to that publisher's sums. The footers fetch those
 * sums by the same key while printing, whereas the summary is computed once, during construction.
 * One flag adapts the list to sales by customer by dropping the stock column and changing the
 * description.
 */
#include "cash/tfrmrvdprod.h"
#include "cash/filtrovendas/somas.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

namespace {

// Joins code and name, so "A1" with "Alfa" gives "A1|Alfa", and one code with two different names
// makes two groups. The rows and the sums both take their key from here and so cannot drift apart.
QString chaveEditora(const LinhaVendaProduto& l)
{
    return l.editora + QLatin1Char('|') + l.nomeEditora;
}

} // namespace

void FigurasGrupoVendas(report::ReportBand& banda, const QString& prefixo,
                        std::function<SomaVendas(const ReportContext&)> soma, const ColunasResumoVendas& x)
{
    // The function is copied into each of the three elements and called separately by each when
    // the footer prints, so it should depend only on the context. The prefix keeps names unique,
    // as in QtEd, ListaEd and VendasEd.
    TextoNegrito(banda, QStringLiteral("Qt") + prefixo, {x.qtde, 2, 54, 18}, [soma](const ReportContext& c) {
        return QVariant(Bib::FormataNumero("###,##0", soma(c).qtde));
    }, true);
    TextoNegrito(banda, QStringLiteral("Lista") + prefixo, {x.lista, 2, 104, 18},
                 [soma](const ReportContext& c) { return QVariant(TextoDinheiro(soma(c).lista)); }, true);
    TextoNegrito(banda, QStringLiteral("Vendas") + prefixo, {x.valor, 2, 108, 18},
                 [soma](const ReportContext& c) { return QVariant(TextoDinheiro(soma(c).vendas)); }, true);
}

void ImprimeResumoVendas(report::ReportBand& banda, const ResumoVendas& r, const ColunasResumoVendas& x)
{
    // With a list value of 200, sales of 150 and other amounts of 10, the discount is 50,00 and
    // 25,00%, and the period's sales are 160,00. Missing other amounts count as zero in that last
    // sum but leave their own figure empty.
    const struct {
        const char* rotulo;
        QString qtde, lista, valor;
        bool mostra;
    } totais[] = {
        {"Totais:", Bib::FormataNumero("###,##0", r.qtde), TextoDinheiro(r.lista), TextoDinheiro(r.vendas), true},
        {"Desconto concedido:", QString(), TextoDinheiro(r.lista - r.vendas),
         Bib::FormataNumero("##0.00", Percentual(r.lista - r.vendas, r.lista)) + QLatin1Char('%'), true},
        {"Valor Frete/IPI/Outros:", QString(), QString(), r.outros ? TextoDinheiro(*r.outros) : QString(), r.linhaOutros},
        {"Vendas do Período:", QString(), QString(), TextoDinheiro(r.vendas + r.outros.value_or(Currency())), true},
    };
    qreal y = 3;
    int i = 0;
    for (const auto& t : totais) {
        // The number advances before the skip, so each total keeps its element name: "Vendas do
        // Período:" is always LblTot4, even when it prints as the third line.
        ++i;
        if (!t.mostra)
            continue;
        TextoNegrito(banda, QStringLiteral("LblTot%1").arg(i), {x.rotulo, y, 190, 18}, QString::fromUtf8(t.rotulo));
        TextoNegrito(banda, QStringLiteral("QtTot%1").arg(i), {x.qtde, y, 54, 18}, t.qtde, true);
        TextoNegrito(banda, QStringLiteral("LsTot%1").arg(i), {x.lista, y, 104, 18}, t.lista, true);
        TextoNegrito(banda, QStringLiteral("VlTot%1").arg(i), {x.valor, y, 108, 18}, t.valor, true);
        // Only printed lines move y, so a skipped one leaves no gap. Four lines end at 83 and give
        // a height of 87, three give 67.
        y += 20;
    }
    banda.height = y + 4;
}

TFrmRVdProd::TFrmRVdProd(const VendasProduto& vendas, QWidget* parent) : TFrmRVdProd(vendas, true, parent) {}

TFrmRVdProd::TFrmRVdProd(const VendasProduto& vendas, bool comEstoque, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdProd"));
    setWindowTitle(QStringLiteral("Vendas por Produto"));
    linhas_.addField(QStringLiteral("GRUPO"), db::FieldType::String, 200);
    for (const char* c : {"PUBLISHER", "NOME", "NBOOK", "ISBN1", "DESCRICAO", "DISP", "QTDE", "VDLISTA", "VENDAS"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    for (const LinhaVendaProduto& l : vendas.linhas) {
        // The stock is stored in either mode, which keeps the values in step with the fields; only
        // the column is left out.
        linhas_.appendRecord({chaveEditora(l), l.editora, l.nomeEditora, l.nbook, l.isbn,
                              comEstoque ? Bib::ValorExpressaoDescricao(l.titulo, l.autor, l.edicao)
                                         : QString(l.autor + QStringLiteral(" - ") + l.titulo),
                              Bib::FormataNumero("####0", l.disp), Bib::FormataNumero("###,##0", l.qtde),
                              TextoDinheiro(l.vdLista), TextoDinheiro(l.vendas)});
        porEditora_[chaveEditora(l)].soma(l.qtde, l.vdLista, l.vendas);
    }
    linhas_.first();
    QR.setData(&linhas_);
    // Both members are still empty here; their addresses are passed so that what the caller sets
    // later is printed.
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    // Without stock the description widens from 262 to 304 and ends at 446, just before Qtde at
    // 448, taking over the room of the Disp column.
    std::vector<ColunaLista> colunas = {{"#Livro", 0, 46, TextoDoCampo(ds, "NBOOK")},
                                        {"ISBN", 48, 92, TextoDoCampo(ds, "ISBN1")},
                                        {"Descrição", 142, comEstoque ? 262.0 : 304.0, TextoDoCampo(ds, "DESCRICAO")},
                                        {"Disp", 406, 40, TextoDoCampo(ds, "DISP"), true},
                                        {"Qtde", 448, 54, TextoDoCampo(ds, "QTDE"), true},
                                        {"Valor Lista", 504, 104, TextoDoCampo(ds, "VDLISTA"), true},
                                        {"Valor Venda", 610, 108, TextoDoCampo(ds, "VENDAS"), true}};
    // Index 3 is the Disp column, so this depends on the order of the list above.
    if (!comEstoque)
        colunas.erase(colunas.begin() + 3);
    ColunasLista(*this, *DetailBand1, colunas);

    // The publisher's heading and totals.
    report::Report::Group& g = QR.addGroup(QStringLiteral("GRUPO"), 22, 22);
    TextoNegrito(*g.header, QStringLiteral("LblEditora"), {0, 3, 50, 18}, QStringLiteral("Editora:"));
    TextoNegrito(*g.header, QStringLiteral("PUBLISHER"), {52, 3, 60, 18}, TextoDoCampo(ds, "PUBLISHER"));
    TextoNegrito(*g.header, QStringLiteral("NOME"), {114, 3, 400, 18}, TextoDoCampo(ds, "NOME"));
    TextoNegrito(*g.footer, QStringLiteral("LblTotEd"), {142, 2, 200, 18}, QStringLiteral("Total da Editora"));
    // The last three edges match Qtde, Valor Lista and Valor Venda. The first, 250, is for labels
    // and is not used by the footer figures, only by the summary.
    FigurasGrupoVendas(*g.footer, QStringLiteral("Ed"),
                       [this](const ReportContext& c) { return porEditora_[c.groupKeys.value(0).toString()]; },
                       {250, 448, 504, 610});

    // The summary, summed as money.
    ImprimeResumoVendas(*QRBand1, {vendas.somaQtde(), vendas.somaLista(), vendas.somaVendas(), vendas.outros},
                        {250, 448, 504, 610});
}

} // namespace nvx::cash
