#pragma once
// The older Excel format (.xls, BIFF) through libfreexl: sheets by name, and single-area defined names.
#include "platform/sheet/leitorplanilha.h"

namespace nvx::sheet {

class LeitorXls {
public:
    // `intervalo` is a defined name of one area (read from the workbook's NAME
    // records, which libfreexl does not read) or a sheet (empty: the first); any
    // other name is "not found", never other cells.
    static bool le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas, QString& erro);
};

} // namespace nvx::sheet
