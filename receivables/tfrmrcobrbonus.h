#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

// "Bonificação por Atendente": the bonus of each agreement agent on the instalments
// received, line by line ("Detalhado") or one footer line per agent ("Resumido").
class TFrmRCobrBonus : public nvx::core::TFrmModRel {
public:
    TFrmRCobrBonus(nvx::db::DataSet& lista, const QString& titulo, const QString& subtitulo, bool resumido,
                   QWidget* parent = nullptr);
};

} // namespace nvx::receivables
