#include "receivables/registroreceivables.h"
#include "core/forms/telas.h"
#include "receivables/tfrmbol.h"
#include "receivables/tfrmbxbl.h"
#include "receivables/tfrmbxtitcart.h"
#include "receivables/tfrmcobrajuste.h"
#include "receivables/tfrmcobratd.h"
#include "receivables/tfrmcobrbonus.h"
#include "receivables/tfrmcobrvinculacao.h"
#include "receivables/tfrmconta.h"
#include "receivables/tfrmimpbolav.h"
#include "receivables/tfrmrembolcred.h"
#include "receivables/tfrmremcobr.h"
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
    nvx::core::registraTela(QStringLiteral("TFrmSetBol"), [](const nvx::core::PresetTela&) {
        TFrmSetBol f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmConta"), [](const nvx::core::PresetTela&) {
        TFrmConta f;
        f.showModal();
    });
    // The boleto print screen: empty from the menu; with the order number given in
    // "Ped" (the hand-over of the sale and invoice screens), that order's open boleto
    // instalments, all marked, the criteria locked.
    nvx::core::registraTela(QStringLiteral("TFrmImpBolAv"), [](const nvx::core::PresetTela& preset) {
        const QVariant ped = preset.valor(QStringLiteral("Ped"), QStringLiteral("Text"));
        if (ped.isValid()) {
            TFrmImpBolAv::AbreBoletosDoPedido(ped.toInt());
            return;
        }
        TFrmImpBolAv f;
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
    // "&Remessa" of the collection menu: the overdue orders to the agency.
    nvx::core::registraTelaSimples<TFrmRemCobr>(QStringLiteral("TFrmRemCobr"));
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
}

} // namespace nvx::receivables
