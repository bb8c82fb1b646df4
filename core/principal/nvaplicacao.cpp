/*
 * Wraps Qt's event dispatch in a catch-all that hands the exception to TrataExcecao.
 */
#include "core/principal/nvaplicacao.h"
#include "core/sistema/tratadorexcecoes.h"

namespace nvx::core {

NvAplicacao::NvAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool NvAplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TrataExcecao(std::current_exception());
        // Reports the event as not handled to whoever sent it.
        return false;
    }
}

} // namespace nvx::core
