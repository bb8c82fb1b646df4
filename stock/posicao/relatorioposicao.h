#pragma once
#include <QString>

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// How a stock-position report lays out the rows of AbrePosicaoEstoque.
struct FormatoPosicao {
    bool paisagem = false; // exam and consigned columns and their totals
    int grupo = 0;         // 0 none, 1 publisher, 2 speciality
};

void MontaRelatorioPosicao(core::TFrmModRel& r, db::DataSet* d, const FormatoPosicao& f, const QString* titulo);

} // namespace nvx::stock
