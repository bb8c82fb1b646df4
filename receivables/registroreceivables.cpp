#include "receivables/registroreceivables.h"
#include "core/forms/telas.h"
#include "receivables/tfrmaltpgrec.h"
#include "receivables/tfrmbol.h"
#include "receivables/tfrmbxbl.h"
#include "receivables/tfrmbxtitcart.h"
#include "receivables/tfrmccrec.h"
#include "receivables/tfrmcartacobranca.h"
#include "receivables/tfrmcsdcli.h"
#include "receivables/tfrmreceb.h"
#include "receivables/tfrmaltvct.h"
#include "receivables/tfrmlistabol.h"
#include "receivables/tfrmplancobr.h"
#include "receivables/tfrmcancbol.h"
#include "receivables/tfrmcancbolav.h"
#include "receivables/tfrmconsrec.h"
#include "receivables/tfrmincfin.h"
#include "receivables/tfrmcobrajuste.h"
#include "receivables/tfrmcobratd.h"
#include "receivables/tfrmcobrbonus.h"
#include "receivables/tfrmcobrvinculacao.h"
#include "receivables/tfrmconta.h"
#include "receivables/tfrmimpbolav.h"
#include "receivables/tfrmrembolcred.h"
#include "receivables/tfrmrembolcredav.h"
#include "receivables/tfrmremavulsa.h"
#include "receivables/tfrmremcobr.h"
#include "receivables/tfrmremessa.h"
#include "receivables/tfrmreneg.h"
#include "receivables/tfrmretbolcred.h"
#include "receivables/tfrmretcobr.h"
#include "receivables/tfrmsetbol.h"

namespace nvx::receivables {

void registraTelas()
{
    nvx::core::registraTelaSimples<TFrmCobrVinculacao>(QStringLiteral("TFrmCobrVinculacao"));
    nvx::core::registraTelaSimples<TFrmCobrAjuste>(QStringLiteral("TFrmCobrAjuste"));
    nvx::core::registraTelaSimples<TFrmCobrAtd>(QStringLiteral("TFrmCobrAtd"));
    nvx::core::registraTelaSimples<TFrmCobrBonus>(QStringLiteral("TFrmCobrBonus"));
    nvx::core::registraTelaSimples<TFrmReneg>(QStringLiteral("TFrmReneg"));
    nvx::core::registraTela(QStringLiteral("TFrmSetBol"), [](const nvx::core::PresetTela&) {
        TFrmSetBol f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmConta"), [](const nvx::core::PresetTela&) {
        TFrmConta f;
        f.showModal();
    });
    // The boleto print screen: empty from the menu; the hand-over of the sale and
    // invoice screens gives the order number in "Ped", disables the criteria and runs
    // the filter ("BtnFiltrarClick()"), which lists that order's open boletos, all
    // marked. The presets apply in the order given.
    nvx::core::registraTela(QStringLiteral("TFrmImpBolAv"), [](const nvx::core::PresetTela& preset) {
        TFrmImpBolAv f;
        for (const nvx::core::Ajuste& a : preset.ajustes) {
            if (a.componente.isEmpty() && a.propriedade == QLatin1String("BtnFiltrarClick()"))
                f.BtnFiltrarClick();
            else
                nvx::core::AplicaAjusteComponente(f, a);
        }
        f.showModal();
    });
    // The period's boletos: "Boleto Bancário", or with the caption "Carnê - Boleto
    // Bancário" the carnê mode, each with its help context.
    nvx::core::registraTela(QStringLiteral("TFrmBol"), [](const nvx::core::PresetTela& preset) {
        TFrmBol f;
        const QVariant titulo = preset.valor(QString(), QStringLiteral("Caption"));
        if (titulo.isValid())
            f.setWindowTitle(titulo.toString());
        const QVariant ajuda = preset.valor(QString(), QStringLiteral("HelpContext"));
        if (ajuda.isValid())
            f.setProperty("HelpContext", ajuda);
        f.showModal();
    });
    // "Retorno B&oletos" and "Re&torno".
    nvx::core::registraTela(QStringLiteral("TFrmRetBolCred"), [](const nvx::core::PresetTela&) {
        TFrmRetBolCred f;
        f.showModal();
    });
    // "&Parcelas": the store-credit instalments to the bank.
    nvx::core::registraTelaSimples<TFrmRemBolCred>(QStringLiteral("TFrmRemBolCred"));
    // "&Avulsos" (Operacao 0) and "&Baixa/Pagos" (Operacao 2): picked instalments to
    // bank 001, or the ones paid or cancelled in collection to the agency.
    nvx::core::registraTela(QStringLiteral("TFrmRemBolCredAv"), [](const nvx::core::PresetTela& preset) {
        TFrmRemBolCredAv f;
        f.Operacao = preset.valor(QString(), QStringLiteral("Operacao")).toInt();
        f.showModal();
    });
    // "&Remessa" of the collection menu: the overdue orders to the agency.
    nvx::core::registraTelaSimples<TFrmRemCobr>(QStringLiteral("TFrmRemCobr"));
    // "&Remessa" and "R&emessa Avulsa" of the boleto menu: printed boletos to the bank.
    nvx::core::registraTelaSimples<TFrmRemessa>(QStringLiteral("TFrmRemessa"));
    nvx::core::registraTelaSimples<TFrmRemAvulsa>(QStringLiteral("TFrmRemAvulsa"));
    // "Re&torno de Cobrança": the collection agency's return.
    nvx::core::registraTelaSimples<TFrmRetCobr>(QStringLiteral("TFrmRetCobr"));
    // "Baixa de &Boletos".
    nvx::core::registraTela(QStringLiteral("TFrmBxbl"), [](const nvx::core::PresetTela&) {
        TFrmBxbl f;
        f.showModal();
    });
    // "Baixa de &Títulos em Carteira": the main window has set the lookup row's branch.
    nvx::core::registraTela(QStringLiteral("TFrmBxTitCart"), [](const nvx::core::PresetTela&) {
        TFrmBxTitCart f;
        f.showModal();
    });
    // "&Cancelamento" of the instalment remittance and of the boleto menu.
    nvx::core::registraTelaSimples<TFrmCancBol>(QStringLiteral("TFrmCancBol"));
    nvx::core::registraTelaSimples<TFrmCancBolAv>(QStringLiteral("TFrmCancBolAv"));
    // "C&onsulta de Recibos".
    nvx::core::registraTelaSimples<TFrmConsRec>(QStringLiteral("TFrmConsRec"));
    // "&Incl Mov Financeira".
    nvx::core::registraTelaSimples<TFrmIncFin>(QStringLiteral("TFrmIncFin"));
    // "&Altera Forma Rec/Pagto".
    nvx::core::registraTelaSimples<TFrmAltPgRec>(QStringLiteral("TFrmAltPgRec"));
    // "Contas a Receber".
    nvx::core::registraTelaSimples<TFrmCcrec>(QStringLiteral("TFrmCcrec"));
    // "&Carta de Cobrança" and "&Saldo por Cliente".
    nvx::core::registraTelaSimples<TFrmcartaCobranca>(QStringLiteral("TFrmcartaCobranca"));
    nvx::core::registraTelaSimples<TFrmCSdCli>(QStringLiteral("TFrmCSdCli"));
    // "&Recebimentos".
    nvx::core::registraTelaSimples<TFrmReceb>(QStringLiteral("TFrmReceb"));
    // "&Altera Data de Vencimento".
    nvx::core::registraTelaSimples<TFrmAltVct>(QStringLiteral("TFrmAltVct"));
    // "&Listagem" of the boleto menu.
    nvx::core::registraTelaSimples<TFrmListaBol>(QStringLiteral("TFrmListaBol"));
    // "&Planilha" of the collection remittance.
    nvx::core::registraTelaSimples<TFrmPlanCobr>(QStringLiteral("TFrmPlanCobr"));
}

} // namespace nvx::receivables
