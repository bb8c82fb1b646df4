/*
 * Ties the class name of each bank's remittance writer to a factory, so that a writer can be
 * created from its name.
 */
#include "boleto/legacy/banks/registrobancos.h"

#include "boleto/legacy/banks/tcbbanco033.h"
#include "boleto/legacy/banks/tcbbanco237.h"
#include "boleto/legacy/banks/tcbbanco341.h"
#include "boleto/legacy/banks/tcbbanco353.h"
#include "boleto/legacy/banks/tcbbanco356.h"
#include "boleto/legacy/banks/tcbbanco409.h"

namespace nvx::cobranca {

namespace {

// The factory builds a new writer on each call and passes on its ownership. The names are
// literals, so the uncopied view stays valid.
template <typename Banco>
void registrar(const char* nomeClasse)
{
    RegistrarBancoClasse(QLatin1String(nomeClasse), [] { return std::make_unique<Banco>(); });
}

} // namespace

void RegistrarBancosRemessa()
{
    registrar<TcbBanco033>("TcbBanco033");
    registrar<TcbBanco237>("TcbBanco237");
    registrar<TcbBanco341>("TcbBanco341");
    registrar<TcbBanco353>("TcbBanco353");
    registrar<TcbBanco356>("TcbBanco356");
    registrar<TcbBanco409>("TcbBanco409");
}

} // namespace nvx::cobranca
