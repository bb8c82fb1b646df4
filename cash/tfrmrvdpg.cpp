/*
 * Prints one row per payment form with its sales and share, and the period's total beneath.
 * Amounts and shares are formatted while the form is built, and the lines keep the order in which
 * they arrive.
 */
#include "cash/tfrmrvdpg.h"
#include "cash/analises/vendaspagamento.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"

namespace nvx::cash {

TFrmRVdPg::TFrmRVdPg(const VendasPagamento& vendas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdPg"));
    setWindowTitle(QStringLiteral("Vendas por Forma de Pagto"));
    for (const char* c : {"FPG", "NOME", "TOTAL", "PERC"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // The share is printed without a percent sign, as the column heading carries it.
    for (const LinhaVendaPagamento& l : vendas.linhas)
        linhas_.appendRecord({l.fpg, l.nome, TextoDinheiro(l.total), Bib::FormataNumero("##0.00", l.percentual)});
    linhas_.first();
    QR.setData(&linhas_);
    // The empty subtitle is a member so that its address stays valid for as long as the form.
    TitulosLista(*this, &tit, &semSubtitulo_);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"Cód", 0, 40, TextoDoCampo(ds, "FPG")},
                  {"Cliente", 44, 330, TextoDoCampo(ds, "NOME")},
                  {"Vendas", 380, 120, TextoDoCampo(ds, "TOTAL"), true},
                  {"Perc%", 504, 70, TextoDoCampo(ds, "PERC"), true}});
    // The label and the amount start at 44 and 380, the edges of the name and sales columns.
    TextoNegrito(*QRBand1, QStringLiteral("LblTotal"), {44, 3, 200, 18}, QStringLiteral("Total do período:"));
    TextoNegrito(*QRBand1, QStringLiteral("Total"), {380, 3, 120, 18}, TextoDinheiro(vendas.total), true);
    QRBand1->height = 26;
}

} // namespace nvx::cash
