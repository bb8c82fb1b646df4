/*
 * Keeps the pointer to the current Ui and sends the shared message boxes through it. Each box
 * looks the Ui up again, so a setUi takes effect from the next call. The fallback WidgetUi is
 * built the first time it is needed.
 */
#include "platform/ui/ui.h"

#include "platform/ui/widgetui.h"

namespace nvx::ui {

namespace {
Ui* installed = nullptr;
}

Ui& ui()
{
    if (installed)
        return *installed;
    static WidgetUi widgets;
    return widgets;
}

void setUi(Ui* u)
{
    installed = u;
}

void showMessage(const QString& text, const QString& caption, Icon icon)
{
    ui().message(caption, text, icon, Ok);
}

void warning(const QString& text, const QString& caption)
{
    ui().message(caption, text, Icon::Warning, Ok);
}

void error(const QString& text, const QString& caption)
{
    ui().message(caption, text, Icon::Error, Ok);
}

bool confirm(const QString& text, const QString& caption)
{
    // Yes is the default button, as in the question boxes the users know.
    return ui().message(caption, text, Icon::Question, Yes | No, Yes) == Yes;
}

} // namespace nvx::ui
