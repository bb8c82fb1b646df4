/*
 * Builds a complete printable report in its constructor, over the list passed by the caller: title
 * lines, columns, a group on Atd_Acordo and a closing band with the overall sums. The group
 * captions and sums are functions that run while the report prints, so the list must stay alive
 * until then. The resumido flag only decides which bands take up space and how the columns are
 * headed; the totals are registered the same way in both forms.
 */
#include "receivables/tfrmrcobrbonus.h"
#include "catalog/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportelement.h"

namespace nvx::receivables {

using report::BandKind;

TFrmRCobrBonus::TFrmRCobrBonus(db::DataSet& lista, const QString& titulo, const QString& subtitulo, bool resumido,
                               QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCobrBonus"));
    setWindowTitle(QStringLiteral("Bonificação por Atendente"));
    QR.title = titulo;
    QR.setData(&lista);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 44);
    auto& cab = t.addLabel(QStringLiteral("Tit"), {0, 2, 718, 20}, QStringLiteral("Bonificação de Cobrança Recebida"));
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    t.addLabel(QStringLiteral("SubTit"), {0, 24, 718, 18}, subtitulo).alignment = Qt::AlignCenter;
    // "Resumido" keeps the columns' places for the footer lines, under other headings.
    const auto rotulo = [resumido](const char* detalhado, const char* resumo) { return resumido ? resumo : detalhado; };
    // Only the headings depend on resumido; fields and positions stay the same. In the summary the
    // heading "Atendente" at 0 stands over the footer's "Total de ...", and "  Qtde" at 224 stands
    // over the quantity printed from 210 to 280.
    catalog::AdicionaColunas(*this, {{"Codigo", rotulo("Cliente", "Atendente"), 0, 50},
                                     {"Nome", rotulo("Nome", ""), 52, 170},
                                     {"DtPgto", rotulo("Vencto", "  Qtde"), 224, 56},
                                     {"DtBaixa", "Dt Baixa", 282, 56},
                                     {"Fpg", rotulo("Fpg", ""), 340, 24},
                                     {"NF", rotulo("Nfiscal", ""), 366, 50, 0},
                                     {"NrDocto", rotulo("Nr Docto", ""), 418, 80},
                                     {"Parc", rotulo("Parc", ""), 500, 26},
                                     {"Vlpgto", "Valor", 528, 70, 2},
                                     {"Bonus", rotulo("%Bônus", ""), 600, 44, 2},
                                     {"VlBonus", "Valor Bônus", 646, 70, 2}});
    // The summary gives the group header no height and no text, while the footer keeps its 20 in
    // both forms because it carries the agent's totals.
    auto& g = QR.addGroup(QStringLiteral("Atd_Acordo"), resumido ? 0 : 20, 20);
    if (!resumido)
        g.header->addText(QStringLiteral("GrupoAtd"), {0, 2, 400, 18}, [](const report::ReportContext& c) {
            return QVariant(QStringLiteral("Atendente:") + report::Report::groupKey(0)(c).toString());
        });
    // "Resumido" prints no lines: one footer line per agent remains.
    DetailBand1->visible = !resumido;
    // Registers a sum of campo and prints it in banda. With grupo 0 the sum belongs to the agent's
    // group; with -1 it covers the whole report, which is why the closing band uses -1.
    const auto soma = [this](report::ReportBand& banda, const char* nome, const char* campo, qreal x, int grupo,
                             int decimais) {
        auto& e = banda.addText(QString::fromLatin1(nome), {x, 2, 70, 18},
                                QR.totalValue(QR.addTotal(QString::fromLatin1(campo), grupo)));
        e.decimals = decimais;
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    g.footer->addText(QStringLiteral("TotalAtd"), {0, 2, 200, 18}, [](const report::ReportContext& c) {
        return QVariant(QStringLiteral("Total de ") + report::Report::groupKey(0)(c).toString());
    });
    // The quantity is the sum of the list's UM field, not a count of printed rows, so the list has
    // to supply that field.
    soma(*g.footer, "QtdeAtd", "UM", 210, 0, 0);
    soma(*g.footer, "ValorAtd", "Vlpgto", 528, 0, 2);
    soma(*g.footer, "BonusAtd", "VlBonus", 646, 0, 2);
    QRBand1->addLabel(QStringLiteral("LblTotais"), {0, 2, 200, 18}, QStringLiteral("Totais do período")).font.setBold(true);
    soma(*QRBand1, "QtdeTotal", "UM", 210, -1, 0);
    soma(*QRBand1, "ValorTotal", "Vlpgto", 528, -1, 2);
    soma(*QRBand1, "BonusTotal", "VlBonus", 646, -1, 2);
}

} // namespace nvx::receivables
