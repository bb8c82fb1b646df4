/*
 * Gives the remittance screens a step's failure as text and a question before an unsaved file is
 * dropped.
 */
#include "receivables/etaparemessa.h"
#include "boleto/legacy/ecbcobranca.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

namespace nvx::receivables {

QString FalhaDaEtapa(const std::function<void()>& passo)
{
    try {
        // The layout refusal has its own handler because its text comes from mensagem(), not
        // what().
        passo();
    } catch (const cobranca::EcbCobranca& e) {
        return e.mensagem();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

bool SaiSemGravar()
{
    return ui::confirm(u8("O arquivo gerado não foi gravado.\rSair sem gravar?"), QStringLiteral("Atenção!!!"));
}

} // namespace nvx::receivables
