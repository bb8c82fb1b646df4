#pragma once
// The Office Open XML workbook (.xlsx): a sheet or a defined name, read as a stream.
#include "platform/sheet/leitorplanilha.h"

namespace nvx::sheet {

class LeitorXlsx {
public:
    // Shared and inline strings, numbers, booleans, formulas by their cached value,
    // dates by the cell's number format (1900 or 1904 system). `intervalo` is a
    // defined name (workbook scope first, then a sheet's) or a sheet name. The XML
    // is read with no DTD, no entity expansion and no network.
    static bool le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas, QString& erro);

    // A cell reference ("B3", "$AA$10") as 1-based column and row; false when malformed.
    // A reference of whole columns ("$A:$C") gives row 0.
    static bool referencia(const QString& ref, int& coluna, int& linha);
    // Whether a number format code shows a date or time.
    static bool formatoData(int numFmtId, const QString& codigo);
    // The date (or date and time) of a serial number in the 1900 or 1904 system.
    static QVariant dataDoSerial(double serial, bool sistema1904);
};

} // namespace nvx::sheet
