#pragma once
#include <QString>

namespace nvx {

// The program folder (`Dirdados`): the folder in NVX_HOME when that is set, otherwise
// the folder of the running executable; always with a trailing "/".
QString programFolder();

// The folder of the executable started as `chamado` (the program's first argument)
// whose file lies in `pastaArquivo`: a program folder may hold a link to the built
// executable, and a program started through such a link works in the link's folder.
QString executableFolder(const QString& chamado, const QString& pastaArquivo);

// Adds the trailing "/" that every folder of the program carries.
QString withTrailingSlash(const QString& folder);

// Whether the two paths name one folder (links followed; a folder not there yet is
// compared by its cleaned absolute path).
bool sameFolder(const QString& a, const QString& b);

// The path of the file `name` inside `folder`, found without regard to case (the
// original file system did not distinguish "nvdados.db" from "NVDADOS.db"); empty
// when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace nvx
