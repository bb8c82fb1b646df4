#include "boleto/legacy/banks/registrobancos.h"

#include "boleto/legacy/banks/tcbbanco033.h"

namespace nvx::cobranca {

namespace {

template <typename Banco>
void registrar(const char* nomeClasse)
{
    RegistrarBancoClasse(QLatin1String(nomeClasse), [] { return std::make_unique<Banco>(); });
}

} // namespace

void RegistrarBancosRemessa()
{
    registrar<TcbBanco033>("TcbBanco033");
}

} // namespace nvx::cobranca
