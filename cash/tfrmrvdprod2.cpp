/*
 * Prints the sales by publisher, product and salesperson, built to cope with very long lists. A
 * first pass in order numbers the groups and adds up the publisher, salesperson and overall sums;
 * a second makes the row texts in parallel ranges, and a third appends them in order. The report
 * then breaks on the publisher code and the group number, and the footers use these keys to find
 * the sums. The input must be sorted, because both passes compare each line only with the one
 * before it.
 */
#include "cash/tfrmrvdprod2.h"
#include "cash/relatoriolista.h"
#include "platform/base/faixasparalelas.h"
#include "platform/report/reportcontext.h"

#include <QHash>

namespace nvx::cash {

using report::ReportContext;

namespace {

// Serves as the heading in the rows and as the name of the publisher's sum, so the footer reads
// "Total da Editora: " followed by code and name.
QString cabecalhoEditora(const LinhaVendaProdutoVendedor& l)
{
    return QStringLiteral("Editora: ") + l.editora + QStringLiteral(" - ") + l.nomeEditora;
}

// Two lines of one product of one publisher, as printed.
bool mesmoProduto(const LinhaVendaProdutoVendedor& a, const LinhaVendaProdutoVendedor& b)
{
    // The salesperson is left out on purpose, since the heading and description are the same for
    // all who sold the product.
    return a.nbook == b.nbook && a.editora == b.editora;
}

} // namespace

TFrmRVdProd2::TFrmRVdProd2(const std::vector<LinhaVendaProdutoVendedor>& linhas, bool umaEditora, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdProd2"));
    setWindowTitle(QStringLiteral("Vendas por Produto/Vendedor"));
    QR.pageSize = QSizeF(1123, 794);
    for (const char* c : {"EDITORA", "GRUPO", "LblEditora", "NBOOK", "ISBN1", "Descricao", "LblNomeVendedor", "CLIFORN",
                          "LblNomeCli", "QTDE", "VENDAS"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    // The lines come sorted by publisher, product and salesperson: each run of lines
    // of one product with one salesperson is a group, named in the report by its
    // number and summed here once.
    std::vector<int> grupoDaLinha(linhas.size());
    // Each pointer is set again whenever its container gains an entry, so a container that grows
    // never leaves a stale one in use.
    Soma* doVendedor = nullptr;
    Soma* daEditora = nullptr;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const LinhaVendaProdutoVendedor& l = linhas[i];
        // The first line counts as a new publisher, which sets both pointers before they are used
        // and keeps the index i - 1 from being read at 0.
        const bool mesmaEditora = i > 0 && linhas[i - 1].editora == l.editora;
        if (!mesmaEditora) {
            daEditora = &porEditora_[l.editora];
            daEditora->nome = cabecalhoEditora(l);
        }
        // If one product has two lines by salesperson A and one by B, they get groups 0, 0 and 1;
        // a next product also sold by B opens group 2.
        if (!mesmaEditora || !mesmoProduto(linhas[i - 1], l) || linhas[i - 1].vendedor != l.vendedor) {
            doVendedor = &porVendedor_.emplace_back();
            doVendedor->nome = l.nomeVendedor;
        }
        // The group number is the position of its sum, which lets the footer find it by index.
        grupoDaLinha[i] = int(porVendedor_.size()) - 1;
        for (Soma* s : {daEditora, doVendedor, &geral_}) {
            s->qtde += l.qtde;
            s->vendas += l.vendas;
        }
    }
    // Each line's row of texts, made on a few threads at once for a year's 850,000
    // lines (the texts of a product and of a group once for the lines that share
    // them), then put in the buffer in order.
    std::vector<QVariantList> filas(linhas.size());
    // Each range writes only its own elements of filas and just reads the lines and group numbers,
    // so the ranges need no lock between them and the result does not depend on which one ends
    // first.
    emFaixasParalelas(linhas.size(), partesParalelasPara(linhas.size()), [&](size_t de, size_t ate) {
        QString cabecalho, descricao, grupo;
        // The few quantities and amounts that recur formatted once.
        QHash<int, QString> qtdes;
        // Both caches are local to the range, so no two ranges share one. Amounts are keyed by
        // their raw integer value, which avoids comparing formatted or floating figures.
        QHash<qint64, QString> valores;
        // Formats only when the key has not been seen yet, and returns a copy of the stored text.
        const auto texto = [](auto& vistos, auto chave, auto formata) {
            auto it = vistos.find(chave);
            if (it == vistos.end())
                it = vistos.insert(chave, formata());
            return *it;
        };
        for (size_t i = de; i < ate; ++i) {
            const LinhaVendaProdutoVendedor& l = linhas[i];
            if (i == de || !mesmoProduto(linhas[i - 1], l)) {
                cabecalho = cabecalhoEditora(l);
                // The space is added only with an edition, so a title without one has no trailing
                // blank.
                descricao = l.edicao.isEmpty() ? l.titulo : l.titulo + QLatin1Char(' ') + l.edicao;
            }
            if (i == de || grupoDaLinha[i] != grupoDaLinha[i - 1])
                grupo = QString::number(grupoDaLinha[i]);
            // The values must stand in the order of the addField loop, as they are matched by
            // position.
            filas[i] = linhas_.textsInForm({l.editora, grupo, cabecalho, l.nbook, l.isbn, descricao, l.nomeVendedor,
                                            l.cliente, l.nomeCliente,
                                            texto(qtdes, l.qtde, [&l] { return TextoQuantidade(l.qtde); }),
                                            texto(valores, l.vendas.raw(), [&l] { return TextoDinheiro(l.vendas); })});
        }
    });
    // Appending happens after the ranges, one row at a time, which preserves the sorted order the
    // groups need; each row is moved because it is not used again.
    for (QVariantList& f : filas)
        linhas_.appendInForm(std::move(f));
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"Ed/Cod/ISBN/Vendedor", 20, 200, TextoDoCampo(ds, "LblNomeVendedor")},
                  {"Cliente", 584, 70, TextoDoCampo(ds, "CLIFORN")},
                  {"Qtde", 846, 60, TextoDoCampo(ds, "QTDE"), true},
                  {"Valor Venda", 910, 137, TextoDoCampo(ds, "VENDAS"), true}});
    // The description prints in the product heading and not on each row, so only its title is
    // added here.
    ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {222, 2, 360, 18}, QStringLiteral("Descrição"))
        .font.setBold(true);
    // The customer's name sits right after the code column, which ends at 654.
    DetailBand1->addText(QStringLiteral("LblNomeCli"), {656, 2, 188, 16}, TextoDoCampo(ds, "LblNomeCli"))
        .font.setPixelSize(11);
    const auto texto = [](report::ReportBand& b, const QString& nome, const QRectF& r, report::ReportElement::ValueFn v,
                          bool negrito, bool direita = false) {
        auto& e = b.addText(nome, r, std::move(v));
        e.font.setBold(negrito);
        if (direita)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    const auto fixo = [](const QString& t) { return [t](const ReportContext&) { return QVariant(t); }; };
    // Takes any function that yields a sum for the context, so the publisher, salesperson and
    // overall totals share one layout under the Qtde and Valor Venda columns.
    const auto totais = [&texto](report::ReportBand& b, const QString& nome, qreal y, auto soma) {
        texto(b, QStringLiteral("Qt") + nome, {846, y, 60, 18},
              [soma](const ReportContext& c) { return QVariant(TextoQuantidade(soma(c).qtde)); }, true, true);
        texto(b, QStringLiteral("Valor") + nome, {910, y, 137, 18},
              [soma](const ReportContext& c) { return QVariant(TextoDinheiro(soma(c).vendas)); }, true, true);
    };

    // The publisher: its heading before its products and its total after them.
    if (!umaEditora) {
        // Added before the product group, so the publisher is the outer group and its key is
        // number 0. For a single publisher this group does not exist and the overall total stands
        // for it.
        report::Report::Group& ed = QR.addGroup(QStringLiteral("EDITORA"), 24, 24);
        texto(*ed.header, QStringLiteral("LblEditora"), {0, 3, 600, 18}, TextoDoCampo(ds, "LblEditora"), true);
        ed.header->add(report::ReportElement::Kind::Line, QStringLiteral("LinhaEditora"), {0, 22, 1047, 0});
        const auto editora = [this](const ReportContext& c) { return porEditora_[c.groupKeys.value(0).toString()]; };
        texto(*ed.footer, QStringLiteral("LblTotalEditora"), {222, 3, 600, 18},
              [editora](const ReportContext& c) { return QVariant(QStringLiteral("Total da ") + editora(c).nome); },
              true);
        totais(*ed.footer, QStringLiteral("Editora"), 3, editora);
    }
    // The product with one salesperson, and that salesperson's total.
    report::Report::Group& g = QR.addGroup(QStringLiteral("GRUPO"), 20, 22);
    texto(*g.header, QStringLiteral("NBOOK"), {0, 1, 60, 18}, TextoDoCampo(ds, "NBOOK"), true);
    texto(*g.header, QStringLiteral("ISBN1"), {62, 1, 158, 18}, TextoDoCampo(ds, "ISBN1"), true);
    texto(*g.header, QStringLiteral("Descricao"), {222, 1, 620, 18}, TextoDoCampo(ds, "Descricao"), true);
    texto(*g.footer, QStringLiteral("LblTotVend"), {222, 2, 130, 18}, fixo(QStringLiteral("Total do vendedor")), true);
    // The group number is the last key: index 1 with the publisher group, 0 without it. A number
    // beyond the stored sums yields an empty sum instead of reading outside the container.
    const auto vendedor = [this](const ReportContext& c) {
        const size_t i = size_t(c.groupKeys.value(c.groupKeys.size() - 1).toString().toLongLong());
        return i < porVendedor_.size() ? porVendedor_[i] : Soma();
    };
    texto(*g.footer, QStringLiteral("LblNomeVendedor2"), {354, 2, 300, 18},
          [vendedor](const ReportContext& c) { return QVariant(vendedor(c).nome); }, true);
    totais(*g.footer, QStringLiteral("Vendedor"), 2, vendedor);

    QRBand1->add(report::ReportElement::Kind::Line, QStringLiteral("LinhaGeral"), {0, 2, 1047, 0});
    texto(*QRBand1, QStringLiteral("LblTotalGeral"), {222, 5, 200, 18}, fixo(QStringLiteral("Total Geral:")), true);
    // The overall sum was completed in the first pass and is read from the member when the band
    // prints.
    totais(*QRBand1, QStringLiteral("Geral"), 5, [this](const ReportContext&) { return geral_; });
    QRBand1->height = 28;
}

} // namespace nvx::cash
