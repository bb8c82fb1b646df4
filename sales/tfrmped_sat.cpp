// "&CF-e" on the order screen: the counter sale posted with its invoice row waiting
// for the SAT coupon program and handed over to it.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "sales/emissaovenda.h"
#include "sales/pedido/seguimentogravacao.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QLabel>
#include <QPushButton>

namespace nvx::sales {

using core::DM;
using namespace tela;

void TFrmPed::SAT()
{
    if (gravando_ || gravado_ || !DM)
        return;
    EmGravacao emCurso(gravando_, gravado_, BtnGravar);
    core::ContextoOperacao& c = ctx();
    // 1.-3.
    if (Bib::FaltaDadosEmpresa())
        return;
    Bib::AbreCliforn(texto(DM->AuxCtr, "TIPO"), vCF);
    c.CPFCupom.clear();
    if (!validaSAT())
        return;
    // 3.-5.
    PreparaCupomSAT(vCF);
    BtnCupom->setEnabled(false);
    // 6.
    core::Ampulheta ampulheta;
    if (CriaCtr(vOp) == 0 || c.vNPED == 0) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Erro ao gerar número do pedido!"));
        return;
    }
    const int nped = c.vNPED;
    // The change comes off the cash payment before posting, so that the receivable,
    // the cash book and the coupon agree.
    if (vlTroco > Currency())
        vlTroco = TiraTrocoDoDinheiro(vlTroco, false);
    // 7.-8. The operation and its invoice row waiting for the coupon program, together.
    ArgumentosLancamento l{vOp, vCFOP, vNatOP, vNomeArq, UFEmb, LocEmb, Autorizado, true, vCambio.toDouble()};
    const QString xml = XML, uf = vUF, fj = vFJ;
    const QDateTime agora = core::agoraServidor();
    l.seguimento = [op = vOp, cfop = vCFOP, natOp = vNatOP, xml, uf, fj, agora] {
        GravaNFiscal(op, cfop, natOp, QString(), xml, uf, fj, QString(), QString(), agora, true, 5);
    };
    l.etapaSeguimento = QStringLiteral("Tabela de Nota Fiscal");
    AcrescentaSeguimento(l, seguimentoFaturado, etapaSeguimentoFaturado);
    if (!GravaOperacao(l)) {
        ampulheta.desliga();
        ui::showMessage(u8("Atenção! O pedido não foi gravado. Verifique"));
        BtnCupom->setEnabled(true);
        return;
    }
    concluiGravacao(nped);
    // 9. The sale is recorded: what the hand-off meets is told and the screen closes.
    ampulheta.desliga();
    EntregaAoSAT(nped);
    // 10.-11.
    vlTroco = Currency();
    LblNPed->setText(QString::number(nped));
    setModalResult(ui::mrOk);
}

} // namespace nvx::sales
