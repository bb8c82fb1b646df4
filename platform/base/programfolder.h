#pragma once
#include <QString>

namespace nvx {

// The program folder (`Dirdados`): the folder in NVX_HOME when that is set, otherwise
// the folder of the running executable; always with a trailing "/".
QString programFolder();

// Adds the trailing "/" that every folder of the program carries.
QString withTrailingSlash(const QString& folder);

// The path of the file `name` inside `folder`, found without regard to case (the
// original file system did not distinguish "nvdados.db" from "NVDADOS.db"); empty
// when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace nvx
