/*
 * Prints purchases against sales by group, with figures formatted the same way at product, group
 * and grand total level. The constructor copies the lines as text into `linhas_` and, in the same
 * pass, adds the raw numbers into one total per group name and one for all. The bands are then
 * laid out with functions that run at print time: product columns read the dataset, group footers
 * look their total up in `porGrupo_`. The six figures share parallel tables of fields, titles and
 * positions.
 */
#include "cash/tfrmrcpvd.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;

namespace {

// The figures of a product, a group or all: quantities, values, margin and percentage.
QStringList figurasCompraVenda(const LinhaCompraVenda& l)
{
    // The order of these six strings is fixed by `kCamposCompraVenda` and the other tables, which
    // are read with the same index.
    return {Bib::FormataNumero("###,##0", l.qtCompra), TextoDinheiro(l.vlCompra), Bib::FormataNumero("###,##0", l.qtVenda),
            TextoDinheiro(l.vlVenda), TextoDinheiro(l.margem()), Bib::FormataNumero("##0.0", l.percentual())};
}

// Only quantities and values are added. Margin and percentage are worked out afterwards from the
// sums, so a total's percentage is not a sum or average of its lines' percentages.
void somaCompraVenda(LinhaCompraVenda& s, const LinhaCompraVenda& l)
{
    s.qtCompra += l.qtCompra;
    s.vlCompra += l.vlCompra;
    s.qtVenda += l.qtVenda;
    s.vlVenda += l.vlVenda;
}

const char* const kCamposCompraVenda[] = {"QTCOMPRA", "VLCOMPRA", "QTVENDA", "VLVENDA", "MARGEM", "PERC"};
const char* const kTitulosCompraVenda[] = {"Qtde", "Compra", "Qtde", "Venda", "Margem", "%"};
// Each column starts 2 after the end of the one before: 560 + 60 = 620, then 622.
const qreal kXCompraVenda[] = {560, 622, 720, 782, 880, 978};
const qreal kLarguraCompraVenda[] = {60, 96, 60, 96, 96, 56};

} // namespace

TFrmRCpVd::TFrmRCpVd(const std::vector<LinhaCompraVenda>& linhas, bool fornecedor, bool resumido, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCpVd"));
    setWindowTitle(QStringLiteral("Compras x Vendas"));
    QR.pageSize = QSizeF(1123, 794);
    for (const char* c : {"NEDITORA", "EDITORA", "NBOOK", "ISBN1", "TITULO"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    for (const char* c : kCamposCompraVenda)
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 40);
    linhas_.createDataSet();
    LinhaCompraVenda geral;
    for (const LinhaCompraVenda& l : linhas) {
        // NEDITORA receives the group's name and EDITORA its code, in the order the fields were
        // added; the six figures follow.
        QVariantList r{l.nomeGrupo, l.grupo, l.nbook, l.isbn, l.titulo};
        for (const QString& f : figurasCompraVenda(l))
            r << f;
        linhas_.appendRecord(r);
        // The first line of a name creates its total. The key is the name alone, as in the
        // report's group below, so codes sharing a name share a total.
        somaCompraVenda(porGrupo_[l.nomeGrupo], l);
        somaCompraVenda(geral, l);
    }
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &semSubtitulo_);
    db::DataSet* ds = &linhas_;
    std::vector<ColunaLista> colunas = {{"#Livro", 0, 50, TextoDoCampo(ds, "NBOOK")},
                                        {"ISBN", 54, 100, TextoDoCampo(ds, "ISBN1")},
                                        {"Descrição", 158, 398, TextoDoCampo(ds, "TITULO")}};
    for (int i = 0; i < 6; ++i)
        colunas.push_back({kTitulosCompraVenda[i], kXCompraVenda[i], kLarguraCompraVenda[i],
                           TextoDoCampo(ds, kCamposCompraVenda[i]), true});
    ColunasLista(*this, *DetailBand1, colunas);
    // The summary form hides the product lines but keeps their rows in the dataset, since the
    // group bands are still driven by them.
    DetailBand1->visible = !resumido;

    // Adds six bold elements named prefix + 1 to 6, such as TotEd1 to TotEd6, under the product
    // columns. `soma` is copied into each element because it runs at print time, after this
    // constructor has ended.
    const auto figuras = [](report::ReportBand& b, const QString& prefixo,
                            std::function<LinhaCompraVenda(const ReportContext&)> soma) {
        for (int i = 0; i < 6; ++i)
            TextoNegrito(b, prefixo + QString::number(i + 1), {kXCompraVenda[i], 2, kLarguraCompraVenda[i], 18},
                         [soma, i](const ReportContext& c) { return QVariant(figurasCompraVenda(soma(c)).at(i)); }, true);
    };
    report::Report::Group& g = QR.addGroup(QStringLiteral("NEDITORA"), 22, 22);
    TextoNegrito(*g.header, QStringLiteral("LbEdFF"), {0, 3, 56, 18},
                 fornecedor ? QStringLiteral("Fornec:") : QStringLiteral("Editora:"));
    TextoNegrito(*g.header, QStringLiteral("EDITORA"), {58, 3, 60, 18}, TextoDoCampo(ds, "EDITORA"));
    TextoNegrito(*g.header, QStringLiteral("NEDITORA"), {120, 3, 430, 18}, TextoDoCampo(ds, "NEDITORA"));
    TextoNegrito(*g.footer, QStringLiteral("TotalEdFF"), {158, 2, 300, 18},
                 fornecedor ? QStringLiteral("Total do Fornecedor:") : QStringLiteral("Total da Editora"));
    figuras(*g.footer, QStringLiteral("TotEd"),
            [this](const ReportContext& c) { return porGrupo_[c.groupKeys.value(0).toString()]; });

    TextoNegrito(*QRBand1, QStringLiteral("LblTotais"), {158, 2, 200, 18}, QStringLiteral("Totais:"));
    // `geral` is a local variable, so it is captured by value.
    figuras(*QRBand1, QStringLiteral("Tot"), [geral](const ReportContext&) { return geral; });
    QRBand1->height = 26;
}

} // namespace nvx::cash
