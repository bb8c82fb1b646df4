/*
 * Prints the gross margin by product, grouped by publisher, with a total under each publisher and
 * for the whole period. The constructor formats the rows into a text data set and at the same time
 * keeps the numeric rows of each publisher in a map. Since the data set holds only text, publisher
 * totals are worked out from that map when a group footer prints, using the group's key to find
 * the rows. The formatting of a sum and the last summary line are shared with the report by
 * publisher.
 */
#include "cash/tfrmrmargem.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

namespace {

QString dinheiroMargem(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

// The text is captured by value because the element asks for it at print time, after the caller's
// string may be gone.
report::ReportElement& negritoMargem(report::ReportBand& b, const QString& nome, const QRectF& r, const QString& texto,
                                     bool direita = false)
{
    auto& e = b.addText(nome, r, [texto](const ReportContext&) { return QVariant(texto); });
    e.font.setBold(true);
    if (direita)
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

} // namespace

// Takes the amounts of the whole line, not per unit; the unit prices are derived from the
// quantity. With quantity 10, cost 60 and sales 100 the margin is 100 - 60 = 40. The percentage
// helper wants the sales first and the cost second.
TextosMargem::TextosMargem(int q, Currency c, Currency v)
    : qtde(Bib::FormataNumero("###,##0", q)), custoUnit(TextoPorUnidade(c, q)), custo(dinheiroMargem(c)),
      vendaUnit(TextoPorUnidade(v, q)), vendas(dinheiroMargem(v)), perc(TextoMargemPercentual(v, c)),
      margem(dinheiroMargem(v - c))
{
}

// The caller passes the x positions because the two reports that use this line have different
// widths. Amounts are turned into text here, so `m` is not needed at print time.
void LinhaVendasDoPeriodo(report::ReportBand& banda, const Margem& m, qreal y, qreal rotulo1, qreal valor1,
                          qreal rotulo2, qreal valor2)
{
    negritoMargem(banda, QStringLiteral("LblOutros"), {rotulo1, y, 150, 18}, QStringLiteral("Valor Frete/IPI/Outros:"));
    negritoMargem(banda, QStringLiteral("CtrOUTROS"), {valor1, y, 90, 18},
                  m.outros ? dinheiroMargem(*m.outros) : QString(), true);
    negritoMargem(banda, QStringLiteral("LblVendasPeriodo"), {rotulo2, y, 130, 18}, QStringLiteral("Vendas do Período:"));
    negritoMargem(banda, QStringLiteral("TVendas"), {valor2, y, 90, 18}, dinheiroMargem(m.vendasDoPeriodo()), true);
}

TFrmRMargem::TFrmRMargem(const Margem& margem, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRMargem"));
    setWindowTitle(QStringLiteral("Margem Bruta"));
    QR.pageSize = QSizeF(1123, 794);
    for (const char* c : {"GRUPO", "PUBLISHER", "NOME", "NBOOK", "ISBN1", "DESCRICAO", "QTDE", "PRCUSTO", "CUSTO",
                          "PRVENDA", "VENDAS", "PERC", "MARGEM"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    for (const LinhaMargem& l : margem.linhas) {
        // Code and name joined by a bar form the group key. The same string goes into the GRUPO
        // field and indexes the map, so the footer can find its rows again.
        const QString grupo = l.editora + QLatin1Char('|') + l.nomeEditora;
        const TextosMargem t(l.qtde, l.custo, l.vendas);
        linhas_.appendRecord({grupo, l.editora, l.nomeEditora, l.nbook, l.isbn,
                              Bib::MontaDescricao(l.autor, l.titulo, l.edicao, QString()), t.qtde, t.custoUnit, t.custo,
                              t.vendaUnit, t.vendas, t.perc, t.margem});
        porEditora_[grupo].linhas.push_back(l);
    }
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    // The figure columns: their x and width, shared by the detail and the totals.
    const qreal x[] = {474, 526, 598, 684, 756, 846, 904};
    const qreal w[] = {50, 70, 84, 70, 88, 56, 90};
    const char* campos[] = {"QTDE", "PRCUSTO", "CUSTO", "PRVENDA", "VENDAS", "PERC", "MARGEM"};
    const char* titulos[] = {"Qtde", "Pr Custo", "Vl Custo", "Pr Venda", "Vl Vendas", "%", "Margem"};
    std::vector<ColunaLista> colunas = {{"#Livro", 0, 46, TextoDoCampo(ds, "NBOOK")},
                                        {"ISBN", 48, 92, TextoDoCampo(ds, "ISBN1")},
                                        {"Descrição", 142, 330, TextoDoCampo(ds, "DESCRICAO")}};
    for (int i = 0; i < 7; ++i)
        colunas.push_back({titulos[i], x[i], w[i], TextoDoCampo(ds, campos[i]), true});
    ColunasLista(*this, *DetailBand1, colunas);

    // Adds the seven bold figures of a total under their columns. `soma` is copied into each
    // element and called at print time; the order of the pointers in `v` must match the column
    // arrays, or figures land under the wrong heading.
    const auto totais = [&](report::ReportBand& b, const QString& prefixo, qreal y,
                            std::function<TextosMargem(const ReportContext&)> soma) {
        const QString nomes[] = {"Qt", "PrCusto", "Custo", "PrVenda", "Vendas", "Perc", "Margem"};
        for (int i = 0; i < 7; ++i) {
            auto& e = b.addText(prefixo + nomes[i], {x[i], y, w[i], 18}, [soma, i](const ReportContext& c) {
                const TextosMargem t = soma(c);
                const QString* v[] = {&t.qtde, &t.custoUnit, &t.custo, &t.vendaUnit, &t.vendas, &t.perc, &t.margem};
                return QVariant(*v[i]);
            });
            e.font.setBold(true);
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    };

    report::Report::Group& g = QR.addGroup(QStringLiteral("GRUPO"), 22, 22);
    negritoMargem(*g.header, QStringLiteral("LblEditora"), {0, 3, 50, 18}, QStringLiteral("Editora:"));
    g.header->addText(QStringLiteral("PUBLISHER"), {52, 3, 60, 18}, TextoDoCampo(ds, "PUBLISHER")).font.setBold(true);
    g.header->addText(QStringLiteral("NOME"), {114, 3, 400, 18}, TextoDoCampo(ds, "NOME")).font.setBold(true);
    negritoMargem(*g.footer, QStringLiteral("LblTotEd"), {142, 2, 200, 18}, QStringLiteral("Total da Editora"));
    totais(*g.footer, QStringLiteral("Ed"), 2, [this](const ReportContext& c) {
        // The publisher group is the only one, so its key is at index 0. The footer shows the sums
        // of the rows stored under that key, whichever rows were printed above it.
        const Margem& m = porEditora_[c.groupKeys.value(0).toString()];
        return TextosMargem(m.somaQtde(), m.somaCusto(), m.somaVendas());
    });

    negritoMargem(*QRBand1, QStringLiteral("LblTotais"), {142, 3, 200, 18}, QStringLiteral("Totais:"));
    // The grand total does not change while printing, so it is computed once and copied into the
    // elements.
    const TextosMargem geral(margem.somaQtde(), margem.somaCusto(), margem.somaVendas());
    totais(*QRBand1, QStringLiteral("Tot"), 3, [geral](const ReportContext&) { return geral; });
    LinhaVendasDoPeriodo(*QRBand1, margem, 24, 450, 598, 700, 904);
    // Room for two lines: the second starts at 24 and is 18 high, ending at 42.
    QRBand1->height = 46;
}

} // namespace nvx::cash
