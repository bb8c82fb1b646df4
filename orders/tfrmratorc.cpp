/*
 * Lays out the printed follow-up of a quote or order: a heading, one line per row of PED, the
 * totals, and a closing part with observations and legend. The constructor only fixes the layout
 * and binds it to PED and to the addresses of the form's strings. The caller must fill both before
 * printing, and the strings must live as long as the report.
 */
#include "orders/tfrmratorc.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using nvx::core::DM;
using nvx::report::ReportContext;
using nvx::report::ReportElement;


TFrmRAtOrc::TFrmRAtOrc(QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAtOrc"));
    setWindowTitle(QStringLiteral("Acompanhamento de Orçamento"));
    // The size matters for the text fields; the numeric ones pass 0. The fields must all be
    // defined before createDataSet builds the dataset from them, and their names must match those
    // used in the columns below.
    for (auto [nome, tipo, tamanho] : {std::tuple{"NBOOK", db::FieldType::String, 6},
                                       std::tuple{"DESCR", db::FieldType::String, 200},
                                       std::tuple{"PRUNIT", db::FieldType::Float, 0},
                                       std::tuple{"QTDE", db::FieldType::Integer, 0},
                                       std::tuple{"QTDISP", db::FieldType::Integer, 0},
                                       std::tuple{"bx", db::FieldType::String, 1},
                                       std::tuple{"QTBAIXA", db::FieldType::Integer, 0},
                                       std::tuple{"SHORTN", db::FieldType::String, 6}})
        PED.addField(QString::fromLatin1(nome), tipo, tamanho);
    PED.createDataSet();
    QR.setData(&PED);

    auto& cab = CabecalhoDaParte(*this, 132, &Tit, &titulo, &DtEmissao, &ENDERECO);
    cab.addText(QStringLiteral("TitEntrega"), {0, 96, 80, 18}, TextoDoRelatorio(&TitEntrega));
    cab.addText(QStringLiteral("LblEndEntrega"), {80, 96, 640, 18}, TextoDoRelatorio(&LblEndEntrega));
    const auto campo = [](const char* nome) { return report::Report::field(QString::fromLatin1(nome)); };
    // Each column gives its left edge and width. They follow one another without overlap up to
    // 720: the last starts at 662 and is 58 wide.
    ColunasDoRelatorio(*this, {{"#Livro", 0, 56, campo("NBOOK")},
                               {"Descrição", 58, 380, campo("DESCR")},
                               {"Pr Unit", 440, 66, NumeroDoCampo(&PED, "PRUNIT", "###,##0.00"), true},
                               {"Qtde", 508, 40, campo("QTDE"), true},
                               {"Disp", 550, 40, campo("QTDISP"), true},
                               {"St", 594, 22, campo("bx")},
                               {"Vend", 618, 40, campo("QTBAIXA"), true},
                               {"Editora", 662, 58, campo("SHORTN")}});
    // The lowest texts of the band start at 40 and are 18 high, ending at 58, so they fit in 62.
    QRBand1->height = 62;
    struct Total {
        const char* rotulo;
        QString* valor;
        qreal x, y;
    };
    for (const Total& t : {Total{"Total:", &Qtde, 0, 2}, Total{"Res/Ped:", &Res, 240, 2}, Total{"Vendido:", &Vend, 480, 2},
                           Total{"Faturar:", &Fat, 0, 22}, Total{"Não Atendido:", &Nat, 240, 22},
                           Total{"Frete:", &Frete, 480, 22}, Total{"Outros:", &vlAcess, 480, 40}}) {
        // The name comes from the position, x * 10 + y: "Res/Ped:" at 240, 2 becomes Lbl2402 and
        // Val2402. A new total needs a position whose result is not yet taken.
        QRBand1->addLabel(QStringLiteral("Lbl%1").arg(int(t.x * 10 + t.y)), {t.x, t.y, 100, 18}, QString::fromUtf8(t.rotulo))
            .font.setBold(true);
        QRBand1->addText(QStringLiteral("Val%1").arg(int(t.x * 10 + t.y)), {t.x + 100, t.y, 130, 18}, TextoDoRelatorio(t.valor));
    }
    // No label is added for this one, so the caller's text has to include any caption it needs.
    QRBand1->addText(QStringLiteral("vltotal"), {0, 40, 230, 18}, TextoDoRelatorio(&vltotal));
    auto& filho = QR.addChild(*QRBand1, QStringLiteral("ChildBand1"), 96);
    filho.addLabel(QStringLiteral("LblObs"), {0, 2, 100, 18}, QStringLiteral("Observações:")).font.setBold(true);
    // Long observations wrap and the element may grow beyond its 36 units; at its initial height
    // it ends at 38, just above the legend at 40.
    auto& memo = filho.addText(QStringLiteral("Memo"), {100, 2, 620, 36}, TextoDoRelatorio(&Memo));
    memo.wordWrap = true;
    memo.stretch = true;
    filho.addLabel(QStringLiteral("Legenda"), {0, 40, 720, 16},
                   QStringLiteral("Status: R - Reservado/Pedido ao Fornecedor   C - Cancelado   E - Esgotado   F -"
                                  " Faturado/Entregue"));
    filho.addText(QStringLiteral("StSite"), {0, 58, 720, 18}, TextoDoRelatorio(&StSite));
    filho.addText(QStringLiteral("Transp"), {0, 76, 720, 18}, TextoDoRelatorio(&Transp));
}

} // namespace nvx::orders
