#pragma once

class QWidget;

namespace nvx::ui {

// Shows a top-level window maximised. The window first takes the whole available
// area of its screen itself, so it fills the screen also where no window manager
// acts on the request (it would otherwise open at its small natural size).
void mostraMaximizada(QWidget& janela);

} // namespace nvx::ui
