/*
 * Fills the fields common to the replies in sequence; a value that raises leaves the earlier ones
 * already replaced and the later ones untouched.
 */
#include "fiscal/nfe_services/tretornonfe.h"
#include "fiscal/nfe_services/camposlidos.h"

namespace nvx::nfe {

void TRetornoNFe::LerCabecalho()
{
    using namespace lidos;
    versao = Atributo(Leitor, "versao");
    tpAmb = Ambiente(Leitor);
    verAplic = Texto(Leitor, "verAplic");
    cStat = Inteiro(Leitor, "cStat");
    xMotivo = Texto(Leitor, "xMotivo");
    cUF = Inteiro(Leitor, "cUF");
}

} // namespace nvx::nfe
