#pragma once
// What a program folder holds besides the database: the support folders and their marker files.
#include <QStringList>

namespace nvx::core {

// The marker file of each support folder, relative to the program folder (and to the
// server folder the workstations copy from): the start-up looks for each and the
// installation tool lays each out.
QStringList MarcadoresPastaPrograma();

// The support folders, marker or not, that a program folder holds.
QStringList PastasSuporte();

} // namespace nvx::core
