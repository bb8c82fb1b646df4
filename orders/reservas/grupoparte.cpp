/*
 * Adds party grouping and quantity totals to a report that is still being set up. AgrupaPorParte
 * registers the group and fills its header and footer with callbacks that read the row or the
 * group key when the report is printed. SomaQtde registers a separate total for each band it
 * prints in.
 */
#include "orders/reservas/grupoparte.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

#include <vector>

namespace nvx::orders {

using report::ReportContext;

void SomaQtde(core::TFrmModRel& r, report::ReportBand& banda, const char* nome, int grupo, qreal esquerda)
{
    auto& t = banda.addText(QLatin1String(nome), {esquerda, 2, 100, 18}, r.QR.totalValue(r.QR.addTotal(QStringLiteral("qtde"), grupo)));
    t.decimals = 0;
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
    t.font.setBold(true);
}

void AgrupaPorParte(core::TFrmModRel& r, const char* rotulo, const char* telefone, const char* rotuloTotal, qreal fimSoma)
{
    // The code and the name in the key, so that the footer still names the party it closes.
    auto& g = r.QR.addGroup(
        [](const ReportContext& c) {
            // The separator keeps code and name apart: "12" with "3A" and "123" with "A" remain
            // different keys, and the footer can cut the name out as section 1.
            return QVariant(c.data->fieldByName(QStringLiteral("cliforn")).asString().trimmed() + QChar(0x1f)
                            + c.data->fieldByName(QStringLiteral("nome")).asString().trimmed());
        },
        40, 22);
    // `campos` is copied into the inner callback, which runs at printing time, after this function
    // has ended.
    const auto linha = [&g](const QString& nome, const char* titulo, qreal y, std::vector<QString> campos) {
        g.header->addLabel(QStringLiteral("Lbl") + nome, {0, y, 76, 18}, QString::fromUtf8(titulo)).font.setBold(true);
        g.header->addText(nome, {80, y, 600, 18}, [campos](const ReportContext& c) {
            QStringList partes;
            for (const QString& campo : campos)
                partes << c.data->fieldByName(campo).asString().trimmed();
            return QVariant(partes.join(QLatin1Char(' ')));
        }).font.setBold(true);
    };
    linha(QStringLiteral("Parte"), rotulo, 2, {QStringLiteral("cliforn"), QStringLiteral("nome")});
    linha(QStringLiteral("Contato"), "Contato:", 20, {QStringLiteral("contato"), QLatin1String(telefone)});
    // With fimSoma 700 the sum starts at 600, the footer caption runs from 230 to 360 and the
    // party's name from 364 to 596.
    const qreal esquerda = fimSoma - 100;
    g.footer->addLabel(QStringLiteral("LblTotalParte"), {esquerda - 370, 2, 130, 18}, QString::fromUtf8(rotuloTotal))
        .font.setBold(true);
    g.footer->addText(QStringLiteral("TotalParteNome"), {esquerda - 236, 2, 232, 18}, [](const ReportContext& c) {
        return QVariant(c.groupKeys.value(0).toString().section(QChar(0x1f), 1));
    }).font.setBold(true);
    // Group 0 here and groupKeys.value(0) above both assume that this is the first group added to
    // the report.
    SomaQtde(r, *g.footer, "TotalParte", 0, esquerda);
    r.QRBand1->addLabel(QStringLiteral("LblTotal"), {esquerda - 370, 2, 200, 18}, QStringLiteral("Total pedido:")).font.setBold(true);
    SomaQtde(r, *r.QRBand1, "Total", -1, esquerda);
}

} // namespace nvx::orders
