/*
 * Builds the printed layout of one order over the shared list AUXPEDFF: heading, item columns, a
 * totals band and a child band with the notes and the status legend. The texts that are not item
 * fields are bound to the addresses of the form's own QString members. The caller therefore
 * creates the form first, then fills the members, and only then shows the report.
 */
#include "orders/tfrmrvisresped.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using nvx::core::DM;
using nvx::report::ReportContext;
using nvx::report::ReportElement;


TFrmRVisResPed::TFrmRVisResPed(bool comFilial, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVisResPed"));
    setWindowTitle(QStringLiteral("Visualização de Pedido"));
    db::DataSet* itens = &DM->AUXPEDFF;
    QR.setData(itens);
    CabecalhoDaParte(*this, 100, &Tit, &titulo, &DtEmissao, &ENDERECO);
    const auto campo = [](const char* nome) { return report::Report::field(QString::fromLatin1(nome)); };
    // Without the branch column its 40 units go to the description, 330 becoming 370, and the
    // columns after it move right by as much: "Editora" starts at 638 instead of 598 and ends at
    // 708.
    const qreal d = comFilial ? 0 : 40;
    // The last column stays in the list even without branches, but with an empty heading and width
    // 0.
    ColunasDoRelatorio(*this, {{"#Livro", 0, 56, campo("NBOOK")},
                               {"Descrição", 58, 330 + d, campo("TITULO")},
                               {"Pr Unit", 390 + d, 70, NumeroDoCampo(itens, "PRUNIT", "###,##0.00"), true},
                               {"Qtde", 462 + d, 46, NumeroDoCampo(itens, "QTDE", "##,##0"), true},
                               {"St", 512 + d, 24, campo("ST")},
                               {"QtBaixa", 538 + d, 56, NumeroDoCampo(itens, "QTBAIXA", "##,##0"), true},
                               {"Editora", 598 + d, 70, campo("SHORTN")},
                               {comFilial ? "Fil" : "", 670, comFilial ? 40.0 : 0.0, campo("FILIAL")}});
    QRBand1->height = 44;
    QRBand1->addLabel(QStringLiteral("LblTotal"), {0, 2, 60, 18}, QStringLiteral("Total:")).font.setBold(true);
    // The address is passed, not the text: the member is still empty here and gets its value after
    // construction.
    QRBand1->addText(QStringLiteral("Qtde"), {60, 2, 80, 18}, TextoDoRelatorio(&Qtde));
    QRBand1->addText(QStringLiteral("vltotal"), {140, 2, 120, 18}, TextoDoRelatorio(&vltotal));
    QRBand1->addLabel(QStringLiteral("LblFaturado"), {280, 2, 80, 18}, QStringLiteral("Faturado:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Faturado"), {360, 2, 80, 18}, TextoDoRelatorio(&Faturado));
    QRBand1->addLabel(QStringLiteral("LblNat"), {460, 2, 110, 18}, QStringLiteral("Não Atendido:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Nat"), {570, 2, 80, 18}, TextoDoRelatorio(&Nat));
    auto& obs = QR.addChild(*QRBand1, QStringLiteral("ChildBand1"), 60);
    obs.addLabel(QStringLiteral("LblObs"), {0, 2, 100, 18}, QStringLiteral("Observações:")).font.setBold(true);
    auto& memo = obs.addText(QStringLiteral("Memo"), {100, 2, 620, 18}, TextoDoRelatorio(&Memo));
    memo.wordWrap = true;
    memo.stretch = true;
    obs.addLabel(QStringLiteral("Legenda"), {0, 40, 720, 16},
                 QStringLiteral("Status: C - Cancelado   E - Esgotado   F - Faturado/Entregue"));
}

} // namespace nvx::orders
