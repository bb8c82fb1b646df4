/*
 * Prepares and clears the order buffers shared through the data module. Emptying runs as separate
 * guarded steps, so a buffer that fails to close does not keep the later ones from being handled.
 */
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
    // Subtracted before the mark is posted: once the row is "E" the buffer's filter can hide it,
    // and the current row may then be another item.
    SubtraiItemAuxCtr();
    i.edit();
    i[QStringLiteral("ST")] = QStringLiteral("E");
    i.post();
}

void EsvaziaBuffersPedido()
{
    PassoDeLimpeza([] {
        DM->AuxPed.setFiltered(false);
        DM->AuxPed.enableControls();
        DM->AuxPed.createDataSet();
    });
    PassoDeLimpeza([] {
        if (DM->DI.active())
            DM->DI.close();
    });
    // One step per dataset, so a failed close skips only that one.
    for (db::DataSet* ds : std::initializer_list<db::DataSet*>{&DM->LvEst, &DM->AxReserva, &DM->AxExame, &DM->Entrega})
        PassoDeLimpeza([ds] { ds->close(); });
    PassoDeLimpeza([] {
        if (DM->DifPed.active() && DM->DifPed.editing())
            DM->DifPed.cancel();
    });
    PassoDeLimpeza([] {
        if (DM->AxPgto.active())
            DM->AxPgto.close();
    });
    PassoDeLimpeza([] {
        DM->FPG.setFiltered(false);
        DM->AxReserva.setFiltered(false);
    });
}

} // namespace nvx::sales
