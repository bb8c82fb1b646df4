#pragma once
// The older Excel format (.xls, BIFF) through libfreexl: whole sheets by name.
#include "platform/sheet/leitorplanilha.h"

namespace nvx::sheet {

class LeitorXls {
public:
    // libfreexl does not read defined names: `intervalo` must name a sheet (or be
    // empty for the first); any other name is "not found", never other cells.
    static bool le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas, QString& erro);
};

} // namespace nvx::sheet
