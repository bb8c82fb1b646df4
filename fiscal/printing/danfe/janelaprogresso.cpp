/*
 * Builds the waiting window or gives null, which the caller must expect.
 */
#include "fiscal/printing/danfe/janelaprogresso.h"

#include "platform/base/utf8.h"

#include <QApplication>

namespace nvx::danfe {

std::unique_ptr<QProgressDialog> JanelaProgresso(bool mostrar)
{
    if (!mostrar || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    // A range of 0 to 0 shows a busy bar without a percentage.
    auto janela = std::make_unique<QProgressDialog>(u8("Gerando DANFE..."), QString(), 0, 0);
    janela->setWindowTitle(u8("Aguarde"));
    janela->setMinimumDuration(500);
    return janela;
}

} // namespace nvx::danfe
