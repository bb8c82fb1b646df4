/*
 * Prints the products of a sales ranking in the order in which the ranking lists them. The
 * constructor copies the lines into an in-memory set, binds the columns to its fields and leaves
 * the totals to a shared helper. Position, quantities and descriptions are stored as text, while
 * sales and percentage stay numeric and are formatted when the column prints.
 */
#include "cash/tfrmrrank.h"
#include "cash/ranking/ranking.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrranked.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

TFrmRRank::TFrmRRank(const Ranking& ranking, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRank"));
    setWindowTitle(QStringLiteral("Vendas por Produto"));
    for (const char* c : {"POSICAO", "NBOOK", "ISBN1", "EDITORA", "DESCRICAO", "DISP", "QTDE"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.addField(QStringLiteral("VENDAS"), db::FieldType::Float);
    linhas_.addField(QStringLiteral("PERC"), db::FieldType::Float);
    linhas_.createDataSet();
    // Values are matched to the fields by position: seven texts, then the two numbers.
    for (const LinhaRanking& l : ranking.linhas)
        linhas_.appendRecord({QString::number(l.posicao), l.codigo, l.isbn, l.nomeEditora,
                              Bib::MontaDescricao(l.autor, l.titulo, l.edicao, QString()),
                              Bib::FormataNumero("####0", l.disp), Bib::FormataNumero("###,##0", l.qtde),
                              l.vendas.toDouble(), l.percentual});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &Tit, &Subtit);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"#", 0, 26, TextoDoCampo(ds, "POSICAO"), true},
                  {"#Livro", 30, 44, TextoDoCampo(ds, "NBOOK")},
                  {"ISBN", 76, 80, TextoDoCampo(ds, "ISBN1")},
                  {"Editora", 158, 50, TextoDoCampo(ds, "EDITORA")},
                  {"Descrição", 210, 210, TextoDoCampo(ds, "DESCRICAO")},
                  {"Ed", 422, 34, TextoDoCampo(ds, "DISP"), true},
                  {"Qtde", 458, 40, TextoDoCampo(ds, "QTDE"), true},
                  {"Valor Venda", 500, 80, ValorDoCampo(ds, "VENDAS"), true},
                  {"Perc%", 584, 56,
                   [ds](const ReportContext&) {
                       // The percentage goes through the ranking's own formatting function instead
                       // of the general value column.
                       return QVariant(TextoPercentualRanking((*ds)[QStringLiteral("PERC")].asFloat()));
                   },
                   true}});
    // The positions are the left edges of the description, quantity, sales and percentage columns
    // above, so the totals line up with them; change both together.
    TotaisRanking(*this, ranking, {210, 458, 500, 584});
}

} // namespace nvx::cash
