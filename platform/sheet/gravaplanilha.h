#pragma once
#include <QString>
#include <functional>

namespace nvx::sheet {

class EscritorXlsx;

// Writes a workbook under `caminho` only once it is whole: `escreve` fills a writer on
// a private file beside the target (false, or an exception, gives the workbook up) and
// the file then takes the target's place, so a failure never leaves half a workbook
// there nor touches an earlier file of that name. False when nothing was written.
bool GravaPlanilha(const QString& caminho, const std::function<bool(EscritorXlsx&)>& escreve,
                   bool memoriaConstante = true);

// The name chosen in a save dialog with ".xlsx" added when it has no such ending;
// empty stays empty (the dialog was cancelled).
QString ComExtensaoXlsx(const QString& escolhido);

} // namespace nvx::sheet
