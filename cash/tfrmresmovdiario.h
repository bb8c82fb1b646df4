#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::cash {

// "Resumo do Movimento Diário": per posting date the sales at sight and receipts of
// the branch, and their total, over the rows of AbreResumoDiario.
class TFrmResMovDiario : public core::TFrmModRel {
public:
    explicit TFrmResMovDiario(db::DataSet& resMov, const QString& titulo, QWidget* parent = nullptr);

    nvx::report::ReportElement* Titulo;
};

} // namespace nvx::cash
