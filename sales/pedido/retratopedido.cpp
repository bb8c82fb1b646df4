/*
 * Keeps copies of the two order buffers and of the order number, and writes them back on request.
 * `le` and `volta` mirror each other: both walk the fields in order and take the data fields only,
 * so a value finds its field by position and the field layout must not change in between.
 */
#include "sales/pedido/retratopedido.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/db/memdataset.h"

namespace nvx::sales {

using core::DM;

RetratoPedido::RetratoPedido() : itens_(le(DM->AuxPed)), cabecalho_(le(DM->AuxCtr)), nped_(core::contexto().vNPED) {}

void RetratoPedido::restaura()
{
    volta(DM->AuxPed, itens_);
    volta(DM->AuxCtr, cabecalho_);
    core::contexto().vNPED = nped_;
}

RetratoPedido::Linhas RetratoPedido::le(db::MemDataSet& ds)
{
    Linhas linhas;
    // A closed buffer gives an empty copy; if it is open when restored, `volta` leaves it empty.
    if (!ds.active())
        return linhas;
    const bool filtrado = ds.filtered();
    ds.setFiltered(false);
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList v;
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.field(i).kind() == db::Field::Kind::Data)
                v << ds.field(i).value();
        linhas.push_back(std::move(v));
    }
    ds.setFiltered(filtrado);
    ds.first();
    return linhas;
}

void RetratoPedido::volta(db::MemDataSet& ds, const Linhas& linhas)
{
    if (!ds.active())
        return;
    const bool filtrado = ds.filtered();
    ds.disableControls();
    ds.setFiltered(false);
    ds.emptyDataSet();
    for (const QVariantList& v : linhas) {
        ds.append();
        // `j` counts data fields only while `i` counts them all: with a data, a calculated and a
        // data field, values 0 and 1 go to fields 0 and 2.
        int j = 0;
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.field(i).kind() == db::Field::Kind::Data)
                ds.field(i).setValue(v.value(j++));
        ds.post();
    }
    ds.setFiltered(filtrado);
    ds.first();
    ds.enableControls();
}

} // namespace nvx::sales
