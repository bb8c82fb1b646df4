/*
 * Lays out exam items grouped by customer, with a heading and a total for each one and general
 * totals at the end. Values are read from the caller's dataset as the report prints, and its rows
 * need to be ordered by cliforn.
 */
#include "consignment/tfrmrlvexa4.h"
#include "consignment/relatorioexame.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

TFrmRLvExa4::TFrmRLvExa4(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRLvExa4"));
    db::DataSet* d = &lista;
    IniciaRelatorioExame(*this, d, &titulo, &subtitulo, true);
    ColunasItensExame(*this, d);
    // GrupoBeforePrint: the customer's code, name and contact line.
    auto& g = QR.addGroup(QStringLiteral("cliforn"), 40, 24);
    g.header->addText(QStringLiteral("QRCliforn"), {0, 2, 60, 18}, core::TextoCampo(d, "cliforn")).font.setBold(true);
    g.header->addLabel(QStringLiteral("LblNome"), {64, 2, 40, 18}, QStringLiteral("Nome")).font.setBold(true);
    g.header->addText(QStringLiteral("QRNome"), {108, 2, 500, 18}, core::TextoCampo(d, "nome"));
    g.header->addLabel(QStringLiteral("LblContato"), {64, 20, 50, 18}, QStringLiteral("Contato")).font.setBold(true);
    g.header->addText(QStringLiteral("QRContato"), {118, 20, 600, 18},
                      [d](const report::ReportContext&) { return QVariant(ContatoExame(d)); });
    // Group 0 is the customer group added above; -1 takes the whole report.
    TotaisExame(*this, *g.footer, QStringLiteral("Total do Grupo"), 0, 600, 796, 870, "TotGrupo");
    TotaisExame(*this, *QRBand1, QStringLiteral("Totais (utilizando preço da nota emitida)"), -1, 450, 796, 870, "TotGeral");
}

} // namespace nvx::consignment
