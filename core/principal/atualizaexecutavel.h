#pragma once
// Self-update of the workstation's executable from the verified master copy of the server folder.
#include <QString>

namespace nvx::core {

// Compares the running executable with the master of the server folder and replaces
// it when the master is newer and its signature holds; false means the program must
// end (after an update or a failure). A program folder that is its own server folder
// (the embedded database, the server's workstation) has no master to compare: true.
bool AtualizaExecutavel();

// The running program's file that the self-update compares and replaces; empty (as
// it starts) stands for the one the system names, links resolved.
QString& ExecutavelLocal();

} // namespace nvx::core
