#pragma once
#include <QString>
#include <functional>

namespace nvx::core {

// The handlers of the main window's commands, by name. A command of the classic
// menu, the matching ribbon action and its toolbar button share one handler; the
// subsystems register theirs at start-up (one registration function each), and a
// command whose screen is not built yet opens the shared placeholder.
using Comando = std::function<void()>;

void registraComando(const QString& nome, Comando handler);
// The handler of that name, or null when none is registered.
Comando comando(const QString& nome);
// Runs the handler of the command; without one, the placeholder names the command.
// A command the guard refuses shows "Usuário sem permissão para esta rotina." and
// runs nothing.
void executaComando(const QString& nome, const QString& tela = QString());
// The check every command passes first (the main window installs the user's rights
// while it lives); none lets every command run.
using GuardaComandos = std::function<bool(const QString& nome)>;
void defineGuardaComandos(GuardaComandos guarda);
void limpaComandos();

} // namespace nvx::core
