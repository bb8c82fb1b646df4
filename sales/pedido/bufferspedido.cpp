#include "sales/pedido/bufferspedido.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "sales/pedido/utilpedidos.h"

namespace nvx::sales {

using core::DM;

void FiltraFormasPagamentoVenda()
{
    const QString verdadeiro = core::principal().vTrue.isEmpty() ? QStringLiteral("true") : core::principal().vTrue;
    DM->FPG.setFilter(QStringLiteral("(DC='C') and (ATIVO=") + verdadeiro + QStringLiteral(")"));
    DM->FPG.setFiltered(true);
}

void ExcluiItemAuxPed()
{
    db::DataSet& i = DM->AuxPed;
    SubtraiItemAuxCtr();
    i.edit();
    i[QStringLiteral("ST")] = QStringLiteral("E");
    i.post();
}

} // namespace nvx::sales
