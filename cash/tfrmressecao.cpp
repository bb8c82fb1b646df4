/*
 * Prints sales by section from formatted text rows held in `linhas_`. Sums and percentages are
 * computed by `VendasSecao` from the numbers, not from those texts, and the summary is drawn by
 * the helper shared with other sales reports. The constructor reads everything it needs from
 * `vendas`, and the form stores no reference to it.
 */
#include "cash/tfrmressecao.h"
#include "cash/analises/vendassecao.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrvdprod.h"
#include "core/bib/bib_formato.h"

namespace nvx::cash {

TFrmResSecao::TFrmResSecao(const VendasSecao& vendas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmResSecao"));
    setWindowTitle(QStringLiteral("Vendas por Seção"));
    for (const char* c : {"CST", "NOMESECAO", "PERC", "QTDE", "VDLISTA", "VENDAS"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // Values follow the order of the fields added above, with the percentage third, before the
    // quantity. The explicit QString makes the joined text a plain string before it enters the
    // record.
    for (const LinhaVendaSecao& l : vendas.linhas)
        linhas_.appendRecord({l.secao, l.nomeSecao, QString(Bib::FormataNumero("##0.00", vendas.percentual(l.vendas)) + QLatin1Char('%')),
                              Bib::FormataNumero("###,##0", l.qtde), TextoDinheiro(l.vdLista), TextoDinheiro(l.vendas)});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &semSubtitulo_);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"#Livro", 0, 46, TextoDoCampo(ds, "CST")},
                  {"Descrição", 48, 300, TextoDoCampo(ds, "NOMESECAO")},
                  {"%", 350, 70, TextoDoCampo(ds, "PERC"), true},
                  {"Qtde", 448, 54, TextoDoCampo(ds, "QTDE"), true},
                  {"Valor Lista", 504, 104, TextoDoCampo(ds, "VDLISTA"), true},
                  {"Valor Venda", 610, 108, TextoDoCampo(ds, "VENDAS"), true}});
    // The last three positions, 448, 504 and 610, are those of the "Qtde", "Valor Lista" and
    // "Valor Venda" columns; move them together.
    ImprimeResumoVendas(*QRBand1, {vendas.somaQtde(), vendas.somaLista(), vendas.somaVendas(), vendas.outros},
                        {250, 448, 504, 610});
}

} // namespace nvx::cash
