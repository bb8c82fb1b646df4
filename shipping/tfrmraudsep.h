#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"
#include "shipping/separacao/auditoria.h"

namespace nvx::shipping {

// "Auditoria de Livros Separados" (Letter): the separated items per party with their
// value at the current sale price, totals per party and of the report.
class TFrmRAudSep : public core::TFrmModRel {
public:
    TFrmRAudSep(const QList<separacao::ItemSeparado>& itens, QWidget* parent = nullptr);

    QString Tit; // the title line

private:
    db::MemDataSet AudSep;
};

} // namespace nvx::shipping
