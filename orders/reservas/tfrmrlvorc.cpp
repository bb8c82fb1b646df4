/*
 * Lays out the quoted items on two lines per row, the customer above and the item below, and
 * closes with three sums. The constructor does all the work: it creates the columns through the
 * shared helper, then moves them down to the second line. The value functions run later, as each
 * row prints, and read the fields of that row.
 */
#include "orders/reservas/tfrmrlvorc.h"
#include "catalog/colunasrelatorio.h"
#include "core/bib/bib_produtos.h"
#include "orders/camposrelatorio.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using report::ReportContext;

namespace {

// Trimming matters beyond the layout: the state column compares the result with "2", which a
// padded field would not equal.
QString campoOrcado(const ReportContext& c, const char* nome)
{
    return c.data->fieldByName(QLatin1String(nome)).asString().trimmed();
}

// Adds a bold, right-aligned sum of `campo` to the summary band. addTotal registers the running
// total and totalValue gives the function that prints it.
void somaOrcados(core::TFrmModRel& r, const char* campo, qreal esquerda, qreal largura, int decimais)
{
    auto& t = r.QRBand1->addText(QStringLiteral("Soma") + QLatin1String(campo), {esquerda, 2, largura, 18},
                                 r.QR.totalValue(r.QR.addTotal(QLatin1String(campo))));
    t.decimals = decimais;
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
    t.font.setBold(true);
}

} // namespace

TFrmRlvOrc::TFrmRlvOrc(db::DataSet& itens, const QString& titulo, const QString& tit, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRlvOrc"));
    setWindowTitle(nvx::u8("Livros Orçados"));
    IniciaRelatorioItens(*this, titulo, itens, tit);
    // The customer of the line above it, then the item.
    DetailBand1->height = 40;
    DetailBand1->addText(QStringLiteral("Cliente"), {0, 2, 714, 18}, [](const ReportContext& c) {
        return QVariant(QStringLiteral("Cliente: ") + campoOrcado(c, "nome") + QStringLiteral("   Tel: ") + campoOrcado(c, "telres")
                        + QStringLiteral("   Contato: ") + campoOrcado(c, "contato"));
    });
    // The customer's text takes the space from 2 to 20, so the item's line starts at 20 and fits
    // in the band's height of 40.
    constexpr qreal linha = 20;
    catalog::AdicionaColunas(*this, {{"dtped", "Data", 0, 60}, {"nped", "Nr.Orc", 64, 50}, {"nbook", "#Livro", 118, 50}});
    ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {172, 2, 300, 18}, nvx::u8("Autor/Título")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("Descricao"), {172, 2, 300, 18}, [](const ReportContext& c) {
        return QVariant(Bib::ValorExpressaoDescricao(campoOrcado(c, "title"), campoOrcado(c, "author"), campoOrcado(c, "edition")));
    });
    catalog::AdicionaColunas(*this, {{"qtbaixa", "Baixa", 476, 50, 0}, {"prlista", "Preço", 530, 70, 2},
                                     {"qtde", "Qtde", 604, 50, 0}, {"baixa", "St", 672, 40}});
    DetailBand1->find(QStringLiteral("dtped"))->value = [](const ReportContext& c) {
        return QVariant(c.data->fieldByName(QStringLiteral("dtped")).asDateTime().date().toString(QStringLiteral("dd/MM/yy")));
    };
    // A sold item's state is its sale's operation code, printed as "V".
    DetailBand1->find(QStringLiteral("baixa"))->value = [](const ReportContext& c) {
        const QString b = campoOrcado(c, "baixa");
        return QVariant(b == QLatin1String("2") ? QStringLiteral("V") : b);
    };
    // moveTop keeps each column's size and horizontal place. A column added to the detail band
    // must be named here too, or it prints over the customer's line.
    for (const char* nome : {"dtped", "nped", "nbook", "Descricao", "qtbaixa", "prlista", "qtde", "baixa"})
        DetailBand1->find(QLatin1String(nome))->rect.moveTop(linha);
    QRBand1->addLabel(QStringLiteral("LblTotal"), {172, 2, 120, 18}, QStringLiteral("Total de livros:")).font.setBold(true);
    // Each sum ends where its column does: 426 + 100 is 526, the right edge of Baixa (476 + 50).
    somaOrcados(*this, "qtbaixa", 426, 100, 0);
    // Stands under Preço (500 + 100 = 530 + 70) but adds up vltotal, which no column prints, so
    // the dataset must carry that field.
    somaOrcados(*this, "vltotal", 500, 100, 2);
    somaOrcados(*this, "qtde", 554, 100, 0);
}

} // namespace nvx::orders
