/*
 * Builds the preset that opens the boleto print screen for one order, appending the filter click
 * after the order number and the disabled controls.
 */
#include "sales/pedido/boletospedido.h"

namespace nvx::sales {

core::PresetTela PresetBoletosDoPedido(int nped)
{
    core::PresetTela p{QStringLiteral("TFrmImpBolAv"), {{QStringLiteral("Ped"), QStringLiteral("Text"), nped}}};
    for (const char* c : {"BtnFiltrar", "BtnCF", "DBCF", "Ped", "NF", "Boleto"})
        p.ajustes.push_back({QString::fromLatin1(c), QStringLiteral("Enabled"), false});
    p.ajustes.push_back({QString(), QStringLiteral("BtnFiltrarClick()"), true});
    return p;
}

} // namespace nvx::sales
