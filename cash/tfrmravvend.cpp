/*
 * Builds the sales report by salesperson from a list of orders. The orders' texts are formatted in
 * parallel first; then a sequential pass puts them in the in-memory dataset in their original
 * order and adds up the sums per salesperson and for the period. Detail lines print from the
 * dataset, group footers from the maps filled in that pass, looked up by the group key at print
 * time. The summary form uses the same data and hides bands.
 */
#include "cash/tfrmravvend.h"
#include "cash/relatoriolista.h"
#include "platform/base/faixasparalelas.h"
#include "platform/report/reportcontext.h"

#include <vector>

namespace nvx::cash {

using report::ReportContext;

namespace {

// The printed sums of a salesperson or of the period.
QStringList textosSoma(const SomaVendaVendedor& s)
{
    // The order of these six texts is the order of the figure columns, and the totals pick theirs
    // by index. The discount is taken from the summed sale and list values, not by adding up the
    // rows' percentages.
    return {TextoQuantidade(s.qtde), TextoDinheiro(s.lista), TextoDescontoPercentual(s.venda, s.lista),
            TextoDinheiro(s.venda), TextoDinheiro(s.frete), TextoDinheiro(s.pedido)};
}

// "dd/MM/yyyy" written digit by digit (an empty text for an invalid date), as
// QDate::toString gives it for a four-digit year.
QString dataVendedor(const QDate& d)
{
    // The digits below are right only for a year of four digits, so other years and invalid dates
    // go through QDate.
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    const int dia = d.day(), mes = d.month(), ano = d.year();
    // Each part is split by division and remainder: day 7 gives '0' and '7', and year 2024 gives
    // 2, 0, 2 and 4.
    const char16_t t[10] = {char16_t(u'0' + dia / 10), char16_t(u'0' + dia % 10), u'/', char16_t(u'0' + mes / 10),
                            char16_t(u'0' + mes % 10), u'/', char16_t(u'0' + ano / 1000), char16_t(u'0' + ano / 100 % 10),
                            char16_t(u'0' + ano / 10 % 10), char16_t(u'0' + ano % 10)};
    // The array has no terminator, so the length is passed; the QString copies the characters, and
    // the local array may then go.
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

} // namespace

TFrmRAVVend::TFrmRAVVend(const std::vector<LinhaVendaVendedor>& linhas, bool resumo, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAVVend"));
    setWindowTitle(QStringLiteral("Vendas por Vendedor"));
    for (const char* c : {"VENDEDOR", "NPED", "DTPED", "OPERACAO", "CLIENTE", "QTDE", "VLLISTA", "DESC", "VLVENDA",
                          "FRETE", "VLPED"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    // Must come before the formatting, which asks this dataset for the form of its fields.
    linhas_.createDataSet();
    // Each order's row of texts, formatted and put in the fields' forms on a few
    // threads at once for a year's 180,000 orders, then put in the buffer in order.
    std::vector<QVariantList> textos(linhas.size());
    // Handles the rows from de up to, but not including, ate. textos already has its full size and
    // each index belongs to one range, so the threads write to separate elements and need no lock.
    const auto formata = [&](size_t de, size_t ate) {
        for (size_t i = de; i < ate; ++i) {
            const LinhaVendaVendedor& l = linhas[i];
            // A sum of one row gives the printed figures the same treatment, sign included, as the
            // totals, so that the lines add up to them.
            SomaVendaVendedor s;
            s.soma(l);
            // The values must follow the order in which the fields were declared above. The
            // discount uses the row's own values, with a flag for operation "4", instead of the
            // figures in s.
            textos[i] = linhas_.textsInForm(
                {l.vendedor, QString::number(l.nped), dataVendedor(l.dtped), l.operacao(), l.nomeCliente,
                 TextoQuantidade(s.qtde), TextoDinheiro(s.lista),
                 TextoDescontoPercentual(l.vlVenda, l.vlLista, l.op == QLatin1String("4")), TextoDinheiro(s.venda),
                 TextoDinheiro(s.frete), TextoDinheiro(s.pedido)});
        }
    };
    // The loop below moves the texts out, so all the ranges have to be finished when this returns.
    emFaixasParalelas(linhas.size(), partesParalelasPara(linhas.size()), formata);
    SomaVendaVendedor periodo;
    SomaVendaVendedor* doVendedor = nullptr; // the rows come by salesperson: one look-up each
    const QString* vendedor = nullptr;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const LinhaVendaVendedor& l = linhas[i];
        // The buffer takes the row as it is, with no insert, post or second check of it.
        linhas_.appendInForm(std::move(textos[i]));
        // The map is searched again only when the salesperson changes: for rows A, A, B at the
        // first and the third. The kept pointer stays valid because std::map does not move its
        // elements on insertion. If a salesperson came back later, the look-up would find the
        // existing sum and go on adding to it.
        if (!vendedor || *vendedor != l.vendedor) {
            vendedor = &l.vendedor;
            doVendedor = &porVendedor_[l.vendedor];
            nomes_[l.vendedor] = l.nomeVendedor;
        }
        doVendedor->soma(l);
        periodo.soma(l);
    }
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    // The figure columns, shared by the orders and the totals.
    const qreal x[] = {326, 368, 440, 486, 558, 620};
    const qreal w[] = {40, 70, 44, 70, 60, 84};
    ColunasLista(*this, *DetailBand1,
                 {{"Pedido", 0, 44, TextoDoCampo(ds, "NPED"), true},
                  {"Data", 48, 60, TextoDoCampo(ds, "DTPED")},
                  {"Operação", 110, 62, TextoDoCampo(ds, "OPERACAO")},
                  {"Cliente", 174, 150, TextoDoCampo(ds, "CLIENTE")},
                  {"Qtde", x[0], w[0], TextoDoCampo(ds, "QTDE"), true},
                  {"PrLista", x[1], w[1], TextoDoCampo(ds, "VLLISTA"), true},
                  {"%Desc", x[2], w[2], TextoDoCampo(ds, "DESC"), true},
                  {"Vl Prod", x[3], w[3], TextoDoCampo(ds, "VLVENDA"), true},
                  {"Frete", x[4], w[4], TextoDoCampo(ds, "FRETE"), true},
                  {"Valor Ped", x[5], w[5], TextoDoCampo(ds, "VLPED"), true}});
    // Adds the six bold totals under the figure columns; y differs between the group footer and
    // the final band. The references are used only during construction, and the print functions
    // copy what they need.
    const auto totais = [&](report::ReportBand& b, const QString& prefixo, qreal y,
                            std::function<QStringList(const ReportContext&)> soma) {
        for (int i = 0; i < 6; ++i) {
            auto& e = b.addText(prefixo + QString::number(i + 1), {x[i], y, w[i], 18},
                                [soma, i](const ReportContext& c) { return QVariant(soma(c).value(i)); });
            e.font.setBold(true);
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    };
    const auto rotulo = [](report::ReportBand& b, const QString& nome, const QRectF& r,
                           report::ReportElement::ValueFn v) { b.addText(nome, r, std::move(v)).font.setBold(true); };

    report::Report::Group& g = QR.addGroup(QStringLiteral("VENDEDOR"), 22, 22);
    rotulo(*g.header, QStringLiteral("LblVendedor"), {0, 3, 60, 18},
           [](const ReportContext&) { return QVariant(QStringLiteral("Vendedor:")); });
    // The group key is the salesperson's code, and the name comes from nomes_. The key must equal
    // the code stored in the pass above, since operator[] on an unknown key would give an empty
    // name.
    rotulo(*g.header, QStringLiteral("NomeVendedor"), {66, 3, 400, 18},
           [this](const ReportContext& c) { return QVariant(nomes_[c.groupKeys.value(0).toString()]); });
    rotulo(*g.footer, QStringLiteral("TotalVendedor"), {0, 2, 320, 18}, [this](const ReportContext& c) {
        return QVariant(QStringLiteral("Total de: ") + nomes_[c.groupKeys.value(0).toString()]);
    });
    totais(*g.footer, QStringLiteral("TotVend"), 2,
           [this](const ReportContext& c) { return textosSoma(porVendedor_[c.groupKeys.value(0).toString()]); });

    // The period is already complete, so its texts are formatted once here and copied into the
    // print function, which outlives periodo.
    const QStringList geral = textosSoma(periodo);
    rotulo(*QRBand1, QStringLiteral("LblPeriodo"), {0, 3, 110, 18},
           [](const ReportContext&) { return QVariant(QStringLiteral("Total do período:")); });
    // Takes the number of rows by value, so the report does not depend on the caller's vector
    // after construction. Returns count as orders here.
    rotulo(*QRBand1, QStringLiteral("QtdePedidos"), {112, 3, 200, 18}, [n = int(linhas.size())](const ReportContext&) {
        return QVariant(QStringLiteral("Qtde Pedidos: ") + QString::number(n));
    });
    totais(*QRBand1, QStringLiteral("TotPer"), 3, [geral](const ReportContext&) { return geral; });
    // The rows stay in the dataset because the groups are formed from them; only the group header
    // and the lines are hidden. The footer repeats the salesperson's name, so the summary still
    // says whose total it is.
    if (resumo) {
        g.header->visible = false;
        DetailBand1->visible = false;
    }
}

} // namespace nvx::cash
