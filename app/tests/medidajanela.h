#pragma once
// What a person sees of a window on a 1366 × 768 screen: whether it fits, with its
// buttons reachable, its texts whole and its list columns wide enough.
#include <QSize>
#include <QStringList>

class QWidget;

namespace nvx::testes {

// The screen the windows are measured for: 1366 × 768, less a taskbar.
inline constexpr QSize TelaUtil{1366, 728};

// The size a window without a size of its own opens with on a 1366 × 768 screen:
// its size hint, kept to two thirds of the screen, but never below its minimum.
QSize TamanhoAoAbrir(QWidget& janela);

// Everything that does not fit in `janela` as it stands, one line each, every line
// starting with the window's objectName; every page of its tab and page controls is
// visited in turn. Checks: the window and its minimum within TelaUtil; every push
// button wholly inside the window; every label, button and check box text within its
// widget (word-wrapped labels excepted); list columns of money or names wide enough
// for their header and a typical value.
QStringList ProblemasDaJanela(QWidget& janela);

} // namespace nvx::testes
