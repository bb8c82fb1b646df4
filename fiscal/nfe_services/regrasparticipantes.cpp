// The rules on the parties, run on every document: issuer, recipient's CNPJ,
// pick-up and delivery places, carrier.
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/contextoregras.h"

namespace nvx::nfe {

namespace {

// A place abroad must carry the municipality 9999999; a place in Brazil a
// valid municipality of its own state. The state comparison is left out for a
// place abroad, whose 9999999 begins with no state code.
void local(ContextoRegras& c, const TLocal& l, const char* m_ex, const char* m_digito, const char* m_uf)
{
    // The three rules below split on this flag, so a place abroad can break only the first and a
    // place in Brazil only the other two.
    const bool exterior = l.UF == u"EX";
    c.rejeita(exterior && l.cMun != MunicipioExterior, m_ex);
    // The digit is checked only when xMun is filled, so a document that leaves the place blank
    // isn't rejected for a missing code.
    c.rejeita(!exterior && !l.xMun.isEmpty() && !CodigoMunicipioValido(l.cMun), m_digito);
    // For example, cMun 3550308 begins with 35, the code of SP, so it breaks this rule when UF is
    // "RJ". A blank UF or a zero cMun leaves nothing to compare.
    c.rejeita(!exterior && !l.UF.isEmpty() && l.cMun > 0 && DoisPrimeirosDigitos(l.cMun) != ObterCodigoUF(l.UF),
              m_uf);
}

} // namespace

// Each call passes the condition that breaks the rule, not the one that satisfies it, so a new
// rule must be written in the negative.
void RegrasParticipantes(ContextoRegras& c)
{
    const TEmit& emit = c.nfe.Emit;
    const TTransporta& transp = c.nfe.Transp.Transporta;

    c.rejeita(!DocumentoValido(emit.CNPJCPF), "207-Rejeição: CNPJ do emitente inválido");
    c.rejeita(!CodigoMunicipioValido(emit.EnderEmit.cMun),
              "272-Rejeição: Código Município do Emitente: dígito inválido");
    // The issuer has no guard for a place abroad or a blank field, unlike local(): its
    // municipality and state are compared on every document.
    c.rejeita(DoisPrimeirosDigitos(emit.EnderEmit.cMun) != ObterCodigoUF(emit.EnderEmit.UF),
              "273-Rejeição: Código Município do Emitente: difere da UF do emitente");
    c.rejeita(emit.IE.isEmpty(), "229-Rejeição: IE do emitente não informada");
    c.rejeita(!InscricaoEstadualValida(emit.IE, emit.EnderEmit.UF), "209-Rejeição: IE do emitente inválida ");
    // A CNPJ has 14 digits and a CPF 11, so the count keeps a recipient identified by CPF out of
    // this rule.
    c.rejeita(QuantosDigitos(c.nfe.Dest.CNPJCPF) > 13 && !CNPJValido(c.nfe.Dest.CNPJCPF),
              "208-Rejeição: CNPJ do destinatário inválido");

    local(c, c.nfe.Retirada,
          "513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
          "276-Rejeição: Código Município do Local de Retirada: dígito inválido",
          "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada");
    local(c, c.nfe.Entrega,
          "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"",
          "278-Rejeição: Código Município do Local de Entrega: dígito inválido",
          "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega");

    // Without this flag a blank document would count zero digits, fall under the limit of 12 below
    // and be tested as a CPF.
    const bool temDocumento = !VazioAparado(transp.CNPJCPF);
    c.rejeita(temDocumento && QuantosDigitos(transp.CNPJCPF) > 13 && !CNPJValido(transp.CNPJCPF),
              "542-Rejeição: CNPJ do Transportador inválido");
    c.rejeita(temDocumento && QuantosDigitos(transp.CNPJCPF) < 12 && !CPFValido(transp.CNPJCPF),
              "543-Rejeição: CPF do Transportador inválido");
    const bool temIE = !VazioAparado(transp.IE);
    // The state is required only along with an IE, because the check of the IE below takes the
    // state as its second argument.
    c.rejeita(temIE && VazioAparado(transp.UF), "559-Rejeição: UF do Transportador não informada");
    c.rejeita(temIE && !InscricaoEstadualValida(transp.IE, transp.UF), "544-Rejeição: IE do Transportador inválida");
}

} // namespace nvx::nfe
