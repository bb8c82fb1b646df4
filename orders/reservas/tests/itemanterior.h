#pragma once
// An item of the order buffer pointing at an earlier row, as the screens that hand
// earlier rows over add it, and added to the header's totals.
#include "core/sistema/tdm.h"
#include "sales/pedido/utilpedidos.h"

namespace nvx::testing {

inline void ItemAnterior(const QString& nbook, int qtde, double preco, const QString& opant, qint64 nregant)
{
    db::DataSet& i = core::DM->AuxPed;
    i.append();
    i[QStringLiteral("NBOOK")] = nbook;
    i[QStringLiteral("QTDE")] = qtde;
    i[QStringLiteral("PRLISTA")] = preco;
    i[QStringLiteral("PRUNIT")] = preco;
    i[QStringLiteral("VALOR")] = preco * qtde;
    i[QStringLiteral("ST")] = QStringLiteral("I");
    i[QStringLiteral("OPANT")] = opant;
    i[QStringLiteral("NREGANT")] = nregant;
    i.post();
    sales::SomaItemAuxCtr();
}

} // namespace nvx::testing
