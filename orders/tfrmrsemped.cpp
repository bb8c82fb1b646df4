/*
 * Lays out a grouped report over the rows the caller passes in: one detail line per row, a bold
 * header and footer per PUBLISHER, and the overall totals in QRBand1. The constructor only
 * declares columns, bands and running sums, and the figures come from the fields of semPed. The
 * rows must arrive ordered by publisher for each footer to hold one publisher's whole total.
 */
#include "orders/tfrmrsemped.h"
#include "catalog/colunasrelatorio.h"
#include "orders/camposrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

namespace {

// The sums of QTPED and VALOR in `banda`, cleared after the footer of `grupo` (-1: never).
void somasSemPedido(core::TFrmModRel& r, report::ReportBand& banda, const QString& nome, int grupo)
{
    // Same left edge and width as the "Pedir" column (560, 60), so the sum stands under its
    // figures.
    auto& q = banda.addText(nome + QStringLiteral("Qtde"), {560, 2, 60, 18}, r.QR.totalValue(r.QR.addTotal(QStringLiteral("QTPED"), grupo)));
    q.decimals = 0;
    q.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Adds up VALOR, not the PRECO shown above it.
    auto& v = banda.addText(nome + QStringLiteral("Valor"), {628, 2, 90, 18}, r.QR.totalValue(r.QR.addTotal(QStringLiteral("VALOR"), grupo)));
    v.decimals = 2;
    v.alignment = Qt::AlignRight | Qt::AlignVCenter;
    for (auto* e : {&q, &v})
        e->font.setBold(true);
}

} // namespace

TFrmRSemPed::TFrmRSemPed(db::DataSet& semPed, const QString& titulo, const QString& tit, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRSemPed"));
    setWindowTitle(titulo);
    IniciaRelatorioItens(*this, titulo, semPed, tit);
    catalog::AdicionaColunas(*this, {{"NBOOK", "Código", 0, 56}});
    ColunaDescricao(*this, "AUTHOR", "TITLE", "EDITION", 60, 490);
    catalog::AdicionaColunas(*this, {{"QTPED", "Pedir", 560, 60, 0}, {"PRECO", "Pr Venda", 628, 90, 2}});

    auto& g = QR.addGroup(QStringLiteral("PUBLISHER"), 22, 22);
    g.header->addText(QStringLiteral("PUBLISHER"), {0, 2, 60, 18}, report::Report::field(QStringLiteral("PUBLISHER"))).font.setBold(true);
    g.header->addText(QStringLiteral("NOMEED"), {64, 2, 500, 18}, report::Report::field(QStringLiteral("NOMEED"))).font.setBold(true);
    g.footer->addLabel(QStringLiteral("LblTotalEd"), {300, 2, 250, 18}, QStringLiteral("Total da Editora")).font.setBold(true);
    // Group 0 is the publisher group added above, so these sums restart after each publisher's
    // footer.
    somasSemPedido(*this, *g.footer, QStringLiteral("TotalEd"), 0);
    QRBand1->addLabel(QStringLiteral("LblTotal"), {300, 2, 250, 18}, QStringLiteral("Total de livros reservados:")).font.setBold(true);
    somasSemPedido(*this, *QRBand1, QStringLiteral("Total"), -1);
}

} // namespace nvx::orders
