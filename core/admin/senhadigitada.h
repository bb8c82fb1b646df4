#pragma once

class QLineEdit;

namespace nvx::core {

// The check of a password typed twice, shared by the rights screen and the password
// change: refused with its message and the focus on `senha` when it is required and
// blank, or when the confirmation differs (then both are emptied).
bool SenhaDigitadaConfere(QLineEdit* senha, QLineEdit* confirmacao, bool exigida);

} // namespace nvx::core
