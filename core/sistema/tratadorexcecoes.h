#pragma once
#include <QString>
#include <exception>
#include <functional>

namespace nvx::core {

// The application-wide handler of errors that no screen handled: database and
// dataset messages are rewritten into Portuguese and shown under "Atenção!" with
// an OK button; an empty message shows nothing.
QString ReescreveMensagem(const QString& message);
void MostraExcecao(const QString& message);
// Shows the message of any exception (one that is not a standard exception gets a
// plain Portuguese message); a silent abort shows nothing.
void TrataExcecao(std::exception_ptr error);

// Runs a handler of a control's signal; a failure goes to TrataExcecao.
void Protegido(const std::function<void()>& handler);

} // namespace nvx::core
