#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// "Vendas nas Escolas por Aluno": list and sales value per student, grouped by grade.
class TFrmRVdEscAl : public core::TFrmModRel {
public:
    TFrmRVdEscAl(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
