#pragma once
#include <functional>

class QHBoxLayout;
class QWidget;

namespace nvx::invoicing {

// The row under an instalment grid: "&Incluir" and "E&xcluir" on the left, room
// for the dialog's own labels on the right.
QHBoxLayout* BotoesParcela(QWidget* corpo, std::function<void()> incluir, std::function<void()> excluir);

} // namespace nvx::invoicing
