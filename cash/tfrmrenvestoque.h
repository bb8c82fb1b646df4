#pragma once
#include "cash/analises/envelhecimentoestoque.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Envelhecimento de Estoque": the aged products, oldest last sale first, with their
// stock and its total. The caller sets the title `Tit` and, for one publisher, `Editora`.
class TFrmREnvEstoque : public core::TFrmModRel {
public:
    TFrmREnvEstoque(const std::vector<LinhaEnvelhecimento>& linhas, QWidget* parent = nullptr);

    QString Tit, Editora;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
