/*
 * Turns whatever a step throws into a message and a false result for the calling screen.
 */
#include "cash/passocaixa.h"
#include "cash/fechamentocaixa.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/ui/ui.h"

namespace nvx::cash {

bool PassoCaixa(const std::function<void()>& passo, bool comoErro)
{
    try {
        // The refusal's handler must stand before the general one, which would otherwise take it.
        passo();
    } catch (const RecusaCaixa& e) {
        const QString m = QString::fromUtf8(e.what());
        comoErro ? ui::error(m) : ui::showMessage(m);
        return false;
    } catch (...) {
        core::TrataExcecao(std::current_exception());
        return false;
    }
    return true;
}

} // namespace nvx::cash
