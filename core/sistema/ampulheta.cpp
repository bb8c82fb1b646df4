/*
 * Pushes and pops the wait cursor on Qt's stack of override cursors, with ligada_ keeping the two
 * in balance.
 */
#include "core/sistema/ampulheta.h"

#include <QCursor>
#include <QGuiApplication>

namespace nvx::core {

namespace {
bool temJanelas()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void Ampulheta::liga()
{
    // Qt stacks override cursors, so a second push would need a second pop; repeated calls
    // therefore do nothing.
    if (!ligada_ && temJanelas())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ligada_ = true;
}

void Ampulheta::desliga()
{
    if (ligada_ && temJanelas())
        QGuiApplication::restoreOverrideCursor();
    ligada_ = false;
}

} // namespace nvx::core
