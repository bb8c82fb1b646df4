#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

// "Contas a Receber" by agent: the instalments of the list grouped by customer name,
// each customer headed by its contacts and closed by its total, collection status and
// address.
class TFrmRCobrAtd : public nvx::core::TFrmModRel {
public:
    TFrmRCobrAtd(nvx::db::DataSet& lista, const QString& titulo, const QString& cabecalho, const QString& subtitulo,
                 QWidget* parent = nullptr);
};

} // namespace nvx::receivables
