#pragma once
// Self-update of the workstation's executable from the verified master copy of the server folder.

namespace nvx::core {

// Compares the program folder's executable with the master of the server folder and
// replaces it when the master is newer and its signature holds; false means the
// program must end (after an update or a failure).
bool AtualizaExecutavel();

} // namespace nvx::core
