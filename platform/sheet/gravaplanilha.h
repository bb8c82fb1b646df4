#pragma once
#include <QString>
#include <functional>

namespace nvx::sheet {

class EscritorXlsx;

// EscritorXlsx::gravaCompleta answered as written or not: `escreve` fills the first
// sheet (already there: it starts no sheet of its own) of a workbook that takes the place of `caminho` only once whole, so a failure
// never leaves half a workbook there nor touches an earlier file of that name.
bool GravaPlanilha(const QString& caminho, const std::function<bool(EscritorXlsx&)>& escreve,
                   bool memoriaConstante = true);

// The name chosen in a save dialog with ".xlsx" added when it has no such ending;
// empty stays empty (the dialog was cancelled).
QString ComExtensaoXlsx(const QString& escolhido);

} // namespace nvx::sheet
