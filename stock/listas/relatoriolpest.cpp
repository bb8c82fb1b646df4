/*
 * Lays out the price list on a report form: six columns, an optional group with subtotals, and a
 * grand total. The headings, sources and positions depend on the kind, on whether an event is
 * listed and on the grouping, while the field names are those selected by AbreListaPrecos. Cells
 * and totals are callbacks that read the dataset while the report runs, so it must outlive the
 * report.
 */
#include "stock/listas/relatoriolpest.h"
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

const char* const kMascaraPreco = "###,##0.00";
const char* const kMascaraQtde = "###,##0";

ReportElement::ValueFn descricaoLpEst(db::DataSet* d)
{
    return [d](const ReportContext&) {
        const auto t = [d](const char* c) { return (*d)[QString::fromLatin1(c)].asString().trimmed(); };
        return QVariant(Bib::MontaDescricao(t("author"), t("title"), t("edition"), t("ano")));
    };
}

// Fills the sixth column when the kind has nothing to show there, so the column list keeps the
// same shape in every case.
ReportElement::ValueFn vazioLpEst()
{
    return [](const ReportContext&) { return QVariant(QString()); };
}

} // namespace

void MontaRelatorioLpEst(core::TFrmModRel& r, db::DataSet* d, const CriteriosListaPrecos& k, bool agrupado,
                         const QString* titulo)
{
    auto& QR = r.QR;
    QR.setData(d);
    core::TituloRelatorio(r, titulo);
    const bool evento = !k.evento.isEmpty();
    const bool promocao = k.tipo == TipoListaPrecos::Promocao;
    const bool estoque = k.tipo == TipoListaPrecos::Estoque;
    // Every kind but the available stock widens the description over the blank room.
    const qreal largDescricao = k.tipo == TipoListaPrecos::Disponivel ? 300 : 340;
    // Everything to the right shifts with the description: a width of 300 puts price, quantity and
    // extra at 456, 530 and 594, and 340 puts them at 496, 570 and 634.
    const qreal xPreco = 152 + largDescricao + 4, xQtde = xPreco + 74, xExtra = xQtde + 64;

    // A promotion gives the columns other roles: this one shows the list price as "De:", the price
    // column becomes "Por:", and the stock moves to the extra column.
    const char* tituloQtde = promocao ? "De:" : (agrupado ? "Qtde" : "Disp");
    const ReportElement::ValueFn qtde =
        promocao ? core::NumeroCampo(d, "list", kMascaraPreco) : core::NumeroCampo(d, "qtdlista", kMascaraQtde);
    // The available stock and the Estoque list of an event match no branch below and keep the
    // blank heading and cells.
    const char* tituloExtra = "";
    ReportElement::ValueFn extra = vazioLpEst();
    if (k.tipo == TipoListaPrecos::Minimo) {
        tituloExtra = "Est Min";
        extra = core::NumeroCampo(d, "estmin", kMascaraQtde);
    } else if (promocao) {
        tituloExtra = "Disp";
        extra = core::NumeroCampo(d, "disp", kMascaraQtde);
    } else if (estoque && !evento) {
        tituloExtra = "Dep";
        extra = core::NumeroCampo(d, "dp", kMascaraQtde);
    }
    core::ColunasRelatorio(r, {{"#Código", 0, 50, core::TextoCampo(d, "nbook")},
                               {agrupado ? "ISBN/CBarras" : "ISBN/C.Barras", 54, 94, core::TextoCampo(d, "isbn1")},
                               {"Descrição", 152, largDescricao, descricaoLpEst(d)},
                               {promocao ? "Por:" : "Preço R$", xPreco, 70, core::NumeroCampo(d, "valor", kMascaraPreco), true},
                               {tituloQtde, xQtde, 60, qtde, true},
                               {tituloExtra, xExtra, 60, extra, true}});

    // The units under the quantity column (the promotion's under its "Disp"), the
    // value under the price, the deposit under "Dep" where the list shows it.
    const qreal xUnidades = promocao ? xExtra : xQtde;
    // For an event the query returns dp as a constant 0, so neither the column nor its total is
    // shown.
    const bool mostraDp = estoque && !evento;
    // Writes one line of totals on a band. `grupo` 0 adds up within the group and -1 over the
    // whole report, and `prefixo` keeps the element names of the two lines apart, as in
    // TotGrupoValor and TotGeralValor.
    const auto linhaTotais = [&](report::ReportBand& banda, const QString& rotulo, int grupo, const char* prefixo) {
        const QString p = QString::fromLatin1(prefixo);
        banda.addLabel(p + QStringLiteral("Rotulo"), {152, 3, 200, 18}, rotulo).font.setBold(true);
        const auto soma = [&](const char* campo, const QString& nome, qreal x, qreal largura, const char* mascara) {
            const int id = QR.addTotal(QString::fromLatin1(campo), grupo);
            const ReportElement::ValueFn total = QR.totalValue(id);
            // The callback runs long after this lambda has returned, so it holds copies of the
            // total's function and of the mask pointer, which points to a constant of this file.
            auto& e = banda.addText(p + nome, {x, 3, largura, 18}, [total, mascara](const ReportContext& c) {
                return QVariant(Bib::FormataNumero(mascara, total(c).toDouble()));
            });
            e.font.setBold(true);
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        };
        // Starts 30 to the left of the price but is 100 wide, so it ends at xPreco + 70, the right
        // edge of the price column, with room for larger sums.
        soma("vltotal", QStringLiteral("Valor"), xPreco - 30, 100, kMascaraPreco);
        // For a promotion qtdlista is the same e.disp that its "Disp" column prints, so the total
        // agrees with the cells above it.
        soma("qtdlista", QStringLiteral("Qtde"), xUnidades, 60, kMascaraQtde);
        if (mostraDp)
            soma("dp", QStringLiteral("Dp"), xExtra, 60, kMascaraQtde);
    };
    if (agrupado) {
        // Any group other than 2 falls to the publisher here, whereas the query sorts by publisher
        // only for 1. With `agrupado` set, the criteria therefore need grupo 1 or 2, or the same
        // group would start again and again.
        const QString campo = k.grupo == 2 ? QStringLiteral("especialidade") : QStringLiteral("editora");
        // The break compares trimmed names, not codes, so neighbouring publishers with the same
        // name share one group and one subtotal. Field name and dataset pointer are copied because
        // the function runs at print time.
        auto& g = QR.addGroup([d, campo](const ReportContext&) { return QVariant((*d)[campo].asString().trimmed()); },
                              22, 24);
        g.header
            ->addText(k.grupo == 2 ? QStringLiteral("Especialidade") : QStringLiteral("Editora"), {0, 3, 500, 18},
                      core::TextoCampo(d, k.grupo == 2 ? "especialidade" : "editora"))
            .font.setBold(true);
        // The subtotal goes on the group's footer and the grand total on the form's own band;
        // without groups only the latter is written, under the plain label "Total:".
        linhaTotais(*g.footer, QStringLiteral("Total:"), 0, "TotGrupo");
        linhaTotais(*r.QRBand1, QStringLiteral("Total Geral:"), -1, "TotGeral");
    } else {
        linhaTotais(*r.QRBand1, QStringLiteral("Total:"), -1, "TotGeral");
    }
}

} // namespace nvx::stock
