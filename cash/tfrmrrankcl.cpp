/*
 * Builds the printed customer ranking entirely in the constructor. The ranking's lines are
 * formatted into texts in an in-memory dataset, the detail band prints one row of it per customer,
 * and the summary band gets the totals as fixed labels. The titles go to the list helper by
 * address, because the caller can fill these members only once the constructor has returned.
 */
#include "cash/tfrmrrankcl.h"
#include "cash/analises/rankingclientes.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrranked.h"
#include "core/bib/bib_formato.h"

namespace nvx::cash {

TFrmRRankcl::TFrmRRankcl(const RankingClientes& ranking, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRankcl"));
    setWindowTitle(QStringLiteral("Ranking de Vendas por Cliente"));
    // The names are just keys shared with the TextoDoCampo calls below: VENDEDOR carries the
    // customer's name and COMIS the quantity. The values must be appended in this same order.
    for (const char* c : {"NUM", "VENDEDOR", "CGC", "COMIS", "VENDAS", "PERC"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // A year's ranking has a line per customer: each goes in as its texts.
    for (const LinhaRankingCliente& l : ranking.linhas)
        linhas_.appendTexts({QString::number(l.posicao), l.nome, l.cgc, Bib::FormataNumero("#,##0", l.qtde),
                             TextoDinheiro(l.vendas), TextoPercentualRanking(l.percentual)});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &SubTit);
    db::DataSet* ds = &linhas_;
    // The quantity, value and share columns start at 452, 514 and 628. The summary labels repeat
    // these edges and widths, so a column that moves has to be moved there too.
    ColunasLista(*this, *DetailBand1,
                 {{"#", 0, 30, TextoDoCampo(ds, "NUM"), true},
                  {"Cliente", 36, 280, TextoDoCampo(ds, "VENDEDOR")},
                  {"CNPJ/CPF", 320, 130, TextoDoCampo(ds, "CGC")},
                  {"Qtde", 452, 60, TextoDoCampo(ds, "COMIS"), true},
                  {"Vendas", 514, 110, TextoDoCampo(ds, "VENDAS"), true},
                  {"Perc%", 628, 70, TextoDoCampo(ds, "PERC"), true}});

    // With a product the other amounts are not read: "0,00", and the billing is the value.
    const QString outros = TextoDinheiro(ranking.outros);
    // Each entry is one printed line with two totals side by side: a label and value on the left,
    // and a label with quantity, value and share on the right.
    const struct {
        const char* rotulo1;
        QString valor1;
        const char* rotulo2;
        QString qtde, vendas, perc;
    } linhas[] = {
        {"Total Frete/Outros:", outros, "Total do Ranking:", Bib::FormataNumero("###,##0", ranking.qtdeRanking),
         TextoDinheiro(ranking.totalRanking), TextoPercentualRanking(ranking.percentualRanking())},
        {"Total Faturamento:", TextoDinheiro(ranking.faturamento()), "Total do período:",
         Bib::FormataNumero("###,##0", ranking.qtdePeriodo), TextoDinheiro(ranking.totalPeriodo), QStringLiteral("100,0%")},
    };
    qreal y = 3;
    int i = 0;
    for (const auto& l : linhas) {
        ++i;
        TextoNegrito(*QRBand1, QStringLiteral("LblA%1").arg(i), {0, y, 130, 18}, QString::fromUtf8(l.rotulo1));
        TextoNegrito(*QRBand1, QStringLiteral("VlA%1").arg(i), {132, y, 100, 18}, l.valor1, true);
        TextoNegrito(*QRBand1, QStringLiteral("LblB%1").arg(i), {300, y, 140, 18}, QString::fromUtf8(l.rotulo2));
        TextoNegrito(*QRBand1, QStringLiteral("QtB%1").arg(i), {452, y, 60, 18}, l.qtde, true);
        TextoNegrito(*QRBand1, QStringLiteral("VlB%1").arg(i), {514, y, 110, 18}, l.vendas, true);
        TextoNegrito(*QRBand1, QStringLiteral("PcB%1").arg(i), {628, y, 70, 18}, l.perc, true);
        y += 20;
    }
    // The two lines start at 3 and 23, so y ends at 43 and the band is 47 high.
    QRBand1->height = y + 4;
}

} // namespace nvx::cash
