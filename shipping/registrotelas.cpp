/*
 * Enters the shipping screens in the core registry, so that they are opened by name and not by
 * class. Most need only their type; the carrier picker and the customer labels have functions of
 * their own, because one hands back a choice and the other takes values in. registraTelas has to
 * run before any of these names is looked up.
 */
#include "shipping/registrotelas.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "shipping/tfrmexped.h"
#include "shipping/tfrmapanha.h"
#include "shipping/tfrmapanha2.h"
#include "shipping/tfrmaudsep.h"
#include "shipping/tfrmcetiqf.h"
#include "shipping/tfrmconfped.h"
#include "shipping/tfrmetiqav.h"
#include "shipping/tfrmetiqcb.h"
#include "shipping/tfrmetiqcli.h"
#include "shipping/tfrmetiqev.h"
#include "shipping/tfrmsepped.h"
#include "shipping/tfrmsepprod.h"
#include "shipping/tfrmtransp.h"

namespace nvx::shipping {

using nvx::core::DM;

void registraTelas()
{
    nvx::core::registraTelaSimples<TFrmTransp>(QStringLiteral("TFrmTransp"));
    // The same name is registered twice, as a plain screen and as a picker; the picker runs its
    // own modal form, set up by DefinirBotoes(false).
    nvx::core::registraEscolha(QStringLiteral("TFrmTransp"), [](const nvx::core::PresetTela&, QWidget* parent) {
        TFrmTransp f(parent);
        f.DefinirBotoes(false);
        f.showModal();
        QVariantMap escolhido;
        // With an empty table there is no row to read, so the map stays empty, which callers such
        // as PesquisaProdutoSeparacao take as nothing chosen.
        if (f.Selecionado && !DM->TRANSP.isEmpty())
            escolhido = {{QStringLiteral("CODIGO"), DM->TRANSP[QStringLiteral("CODIGO")].asString()},
                         {QStringLiteral("NOME"), DM->TRANSP[QStringLiteral("NOME")].asString()}};
        // Done after the values are read, since dropping the filter can change the current row,
        // and done whether or not a carrier was chosen.
        DM->TRANSP.setFiltered(false);
        return escolhido;
    });
    nvx::core::registraTelaSimples<TFrmExped>(QStringLiteral("TFrmExped"));
    nvx::core::registraTelaSimples<TFrmSepPed>(QStringLiteral("TFrmSepPed"));
    nvx::core::registraTelaSimples<TFrmSepProd>(QStringLiteral("TFrmSepProd"));
    nvx::core::registraTelaSimples<TFrmConfPed>(QStringLiteral("TFrmConfPed"));
    nvx::core::registraTelaSimples<TFrmApanha>(QStringLiteral("TFrmApanha"));
    nvx::core::registraTelaSimples<TFrmApanha2>(QStringLiteral("TFrmApanha2"));
    nvx::core::registraTelaSimples<TFrmAudSep>(QStringLiteral("TFrmAudSep"));
    nvx::core::registraTelaSimples<TFrmCEtiqf>(QStringLiteral("TFrmCEtiqf"));
    nvx::core::registraTelaSimples<TFrmEtiqEv>(QStringLiteral("TFrmEtiqEv"));
    nvx::core::registraTelaSimples<TFrmEtiqAv>(QStringLiteral("TFrmEtiqAv"));
    nvx::core::registraTelaSimples<TFrmEtiqCB>(QStringLiteral("TFrmEtiqCB"));
    // Opened by the mailing screen over the buffer it filled.
    nvx::core::registraTela(QStringLiteral("TFrmEtiqCli"), [](const nvx::core::PresetTela& p) {
        TFrmEtiqCli f;
        // The values go in before showModal, which returns only when the form is closed.
        f.UltVenda = p.valor(QString(), QStringLiteral("UltVenda")).toBool();
        f.Qtde = p.valor(QString(), QStringLiteral("Qtde")).toInt();
        // Without a caption in the preset, the form's own text stays.
        if (p.tem(QStringLiteral("Total"), QStringLiteral("Caption")))
            f.Total->setText(p.valor(QStringLiteral("Total"), QStringLiteral("Caption")).toString());
        f.showModal();
    });
}

} // namespace nvx::shipping
