#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// "Demonstrativo por Aluno": sold and returned per student, grouped by grade.
class TFrmRVdEscDemo : public core::TFrmModRel {
public:
    TFrmRVdEscDemo(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
