#pragma once
// The whole run of the program, from its start-up to the end of its message loop:
// what main does, callable by the tests that start the program as main starts it.

namespace nvx::core {
class NvAplicacao;
}

namespace nvx {

// Declares the schema and registers the subsystems' services, shows the splash,
// creates the main window (the connection, the self-update, the schema version),
// creates the service forms, shows the main window and logs in, then runs the
// message loop until the program is left. Answers the program's exit status: the
// loop's, or 1 when the start-up or the login ended the program.
int Programa(core::NvAplicacao& app);

} // namespace nvx
