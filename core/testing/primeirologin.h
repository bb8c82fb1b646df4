#pragma once
#include <QString>

namespace nvx::testing {

class ScriptedUi;

// Queues, on `ui`, the first login of a user without a password: the name and "OK"
// on the login dialog (a second "OK" on the branch shown for a user who chooses his
// branch), then `senha` typed twice on the dialog that sets the password.
void roteiroPrimeiroLogin(ScriptedUi& ui, const QString& usuario, const QString& senha);

} // namespace nvx::testing
