/*
 * Lays out the stock position on a report form in four variants: portrait or landscape, grouped or
 * not. Columns, group band and closing totals are set up once, while the values come from
 * functions that read the dataset's current row or a running total during printing. The dataset
 * must therefore outlive the report, and for a grouped layout it must already be sorted by the
 * same group.
 */
#include "stock/posicao/relatorioposicao.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::stock {

using report::ReportContext;
using report::ReportElement;

namespace {

// Both masks end in a fixed 0, so a sum of zero prints as a figure and not as a blank.
const char* const kValorPos = "###,##0.00";
const char* const kQtdePos = "###,##0";

// Returns a function that builds the description from whichever row is current when it is called.
// It keeps the bare pointer, so `d` must still be alive at printing.
ReportElement::ValueFn descricaoPosicao(db::DataSet* d)
{
    return [d](const ReportContext&) {
        const auto t = [d](const char* c) { return (*d)[QString::fromLatin1(c)].asString().trimmed(); };
        return QVariant(Bib::MontaDescricao(t("author"), t("title"), t("edition"), QString()));
    };
}

// A bold sum at `x`, by the mask, of a field over the rows since group `grupo` began.
void somaPosicao(core::TFrmModRel& r, report::ReportBand& banda, const QString& nome, const char* campo, int grupo,
                 qreal x, qreal y, qreal largura, const char* mascara, const QString& sufixo = QString())
{
    // Registers the sum first and keeps the function that reads it, so the figure is formatted
    // only when the band prints. The mask is captured as a pointer, which is sound for the
    // constants above but would not be for a temporary text.
    const int id = r.QR.addTotal(QString::fromLatin1(campo), grupo);
    const ReportElement::ValueFn total = r.QR.totalValue(id);
    auto& e = banda.addText(nome, {x, y, largura, 18}, [total, mascara, sufixo](const ReportContext& c) {
        return QVariant(Bib::FormataNumero(mascara, total(c).toDouble()) + sufixo);
    });
    e.font.setBold(true);
    e.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

void rotuloPosicao(report::ReportBand& banda, const QString& nome, const QString& texto, qreal x, qreal y)
{
    banda.addLabel(nome, {x, y, 150, 18}, texto).font.setBold(true);
}

} // namespace

void MontaRelatorioPosicao(core::TFrmModRel& r, db::DataSet* d, const FormatoPosicao& f, const QString* titulo)
{
    auto& QR = r.QR;
    // Portrait keeps the size the form already has.
    if (f.paisagem)
        QR.pageSize = {1123, 794};
    QR.setData(d);
    core::TituloRelatorio(r, titulo);
    const bool agrupado = f.grupo != 0;
    const char* descricao = agrupado && !f.paisagem ? "Descrição" : "Autor/Título/Edição";
    // The portrait lists shop and deposit; the landscape ones the shop, exam and consigned stock.
    const qreal xPreco = f.paisagem ? 534 : 384;
    // Anchor for the columns to the right of the price: 604 in landscape and 454 in portrait. The
    // portrait totals use the same offsets, so they move along with their columns.
    const qreal xDisp = xPreco + 70;
    if (f.paisagem) {
        core::ColunasRelatorio(r, {{"#Livro", 0, 46, core::TextoCampo(d, "nbook")},
                                   {descricao, 50, 480, descricaoPosicao(d)},
                                   {"Preço R$", xPreco, 66, core::NumeroCampo(d, "valor", kValorPos), true},
                                   {"Disp", xDisp, 56, core::NumeroCampo(d, "qtdisp", kQtdePos), true},
                                   {agrupado ? "Exa" : "Exame", xDisp + 60, 56, core::NumeroCampo(d, "exame", kQtdePos), true},
                                   {agrupado ? "Csg" : "Consig", xDisp + 120, 56, core::NumeroCampo(d, "consig", kQtdePos), true},
                                   {"Cod Barras", xDisp + 182, 110, core::TextoCampo(d, "isbn1")},
                                   {"Local", xDisp + 296, 60, core::TextoCampo(d, "locest")}});
    } else {
        // "Disp" shows qtdisp, which for a deposit position is the same figure as "Dp".
        core::ColunasRelatorio(r, {{"#Livro", 0, 46, core::TextoCampo(d, "nbook")},
                                   {descricao, 50, 330, descricaoPosicao(d)},
                                   {"Preço R$", xPreco, 66, core::NumeroCampo(d, "valor", kValorPos), true},
                                   {"Disp", xDisp, 50, core::NumeroCampo(d, "qtdisp", kQtdePos), true},
                                   {"Local", xDisp + 56, 50, core::TextoCampo(d, "locest")},
                                   {"Dp", xDisp + 108, 46, core::NumeroCampo(d, "dp", kQtdePos), true},
                                   {"Cod Barras", xDisp + 158, 100, core::TextoCampo(d, "isbn1")}});
    }

    // The portrait totals: value, shop units, deposit units and the number of titles
    // on one line; the landscape ones a line per kind of stock.
    const auto totais = [&](report::ReportBand& banda, const QString& rotulo, int grupo, const QString& p, bool titulos) {
        // `p` starts every element name, which keeps the group's totals and the general ones
        // apart, as in TotGrupoDisp and TotGeralDisp.
        if (!f.paisagem) {
            rotuloPosicao(banda, p + QStringLiteral("Rotulo"), rotulo, 50, 3);
            // Starts 40 to the left of the price column but ends where it ends, 344 + 106 = 384 +
            // 66 = 450, so a long sum has room and the figures still line up on the right.
            somaPosicao(r, banda, p + QStringLiteral("Valor"), "vldisp", grupo, xPreco - 40, 3, 106, kValorPos);
            somaPosicao(r, banda, p + QStringLiteral("Disp"), "qtdisp", grupo, xDisp, 3, 50, kQtdePos);
            somaPosicao(r, banda, p + QStringLiteral("Dp"), "dp", grupo, xDisp + 108, 3, 46, kQtdePos);
            // The field um is 1 in every row, so its sum is the number of titles.
            if (titulos)
                somaPosicao(r, banda, p + QStringLiteral("Titulos"), "um", grupo, 200, 3, 120, kQtdePos,
                            QStringLiteral(" títulos"));
            return;
        }
        rotuloPosicao(banda, p + QStringLiteral("Rotulo"), rotulo, 50, 3);
        const struct {
            const char* rotulo;
            const char* qtd;
            const char* valor;
        } linhas[] = {{"Disp:", "qtdisp", "vldisp"}, {"Exame:", "exame", "vlexame"}, {"Consig:", "consig", "vlconsig"}};
        qreal y = 3;
        int n = 0;
        for (const auto& l : linhas) {
            // Only the general total of an ungrouped report spells the word out. `n` is still 0 to
            // 2 here, so 2 means the third line; it is raised just below to give the names their
            // suffixes 1 to 3.
            const QString texto = !agrupado && grupo < 0 && n == 2 ? QStringLiteral("Consignado:") : QString::fromUtf8(l.rotulo);
            const QString sufixo = QString::number(++n);
            rotuloPosicao(banda, p + QStringLiteral("Rot") + sufixo, texto, 300, y);
            somaPosicao(r, banda, p + QStringLiteral("Qtd") + sufixo, l.qtd, grupo, 400, y, 60, kQtdePos);
            somaPosicao(r, banda, p + QStringLiteral("Vl") + sufixo, l.valor, grupo, 470, y, 110, kValorPos);
            y += 18;
        }
    };
    // Landscape lines start at 3, 21 and 39 and are 18 high, so the last ends at 57 within 60. The
    // single portrait line ends at 21 within 24.
    const qreal alturaTotais = f.paisagem ? 60 : 24;
    if (agrupado) {
        // The group is told by its name, not its code, to match the sort of AbrePosicaoEstoque.
        // Criteria and layout must ask for the same group, or one publisher could be split into
        // several groups. Rows without a name share an empty one.
        const QString campo = f.grupo == 2 ? QStringLiteral("especialidade") : QStringLiteral("editora");
        auto& g = QR.addGroup([d, campo](const ReportContext&) { return QVariant((*d)[campo].asString().trimmed()); }, 22,
                              alturaTotais);
        g.header->addText(f.grupo == 2 ? QStringLiteral("Especialidade") : QStringLiteral("Editora"), {0, 3, 500, 18},
                          core::TextoCampo(d, f.grupo == 2 ? "especialidade" : "editora"))
            .font.setBold(true);
        // Total level 0 is the group just added; -1, used below, runs over the whole report.
        totais(*g.footer, f.grupo == 2 ? QStringLiteral("Total da Especialidade") : QStringLiteral("Total da Editora"), 0,
               QStringLiteral("TotGrupo"), false);
    }
    // Only ever raises the band: a height already larger than the totals need is kept.
    r.QRBand1->height = std::max(r.QRBand1->height, alturaTotais);
    totais(*r.QRBand1, QStringLiteral("Totais:"), -1, QStringLiteral("TotGeral"), true);
}

} // namespace nvx::stock
