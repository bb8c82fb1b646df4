#pragma once
#include <QString>
#include <functional>

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// The price list as an .xlsx workbook of fixed layout: the title in B1, the nine
// headers on row 3, then per group (`campoGrupo`: "editora" or "especialidade") one
// bold row with its name and its products, ISBN and edition as text cells, the
// chosen price as stored. The file appears only once complete.
struct ResultadoPlanilhaLpEst {
    bool ok = false;
    bool gravando = false; // the failure came while saving, not while building
    QString etapa;         // the step reached
};

ResultadoPlanilhaLpEst GravaPlanilhaLpEst(db::DataSet& lista, const QString& campoGrupo, const QString& titulo,
                                          const QString& caminho, const std::function<void(int)>& progresso = {});

} // namespace nvx::stock
