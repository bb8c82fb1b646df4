#pragma once
#include "cash/analises/listagens.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Clientes por Vendedor": code, name, contact, telephone and the last quote and
// sale of each customer, with a second line of address when `comEndereco`; the count.
class TFrmRClipVend : public core::TFrmModRel {
public:
    TFrmRClipVend(const std::vector<ClienteVendedor>& clientes, bool comEndereco, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Clientes por Vendedor"), Cliente;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
