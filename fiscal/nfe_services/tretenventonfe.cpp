// The reader of event results and of stored events (TRetEventoNFe).
#include "fiscal/nfe_services/camposlidos.h"
#include "fiscal/nfe_services/teventonfe.h"

#include <exception>

namespace nvx::nfe {

using namespace lidos;

namespace {

// Finds the event type by trying each enumerator from teCCe to teAtorInteressadoNFe until one has
// the code read. This relies on the values between those two being consecutive; a type placed
// outside that span would come back as teNaoMapeado, as an unknown code does.
TdfTpEvento TipoEventoLido(const TLeitor& l)
{
    const QString codigo = Texto(l, "tpEvento");
    for (int t = teCCe; t <= teAtorInteressadoNFe; ++t)
        if (TipoEventoParaCodigo(TdfTpEvento(t)) == codigo)
            return TdfTpEvento(t);
    return teNaoMapeado;
}

} // namespace

// Both parts are read into variables before the "or", so finding an event does not skip the
// results of a text that holds both. A value that raises turns the answer into false, but the
// fields filled before it keep what was read.
bool TRetEventoNFe::LerXml()
{
    try {
        const bool evento = LerEvento();
        const bool resultados = LerResultados();
        return evento || resultados;
    } catch (const std::exception&) {
        return false;
    }
}

// Answers true as soon as the evento group exists, even when infEvento or Signature is absent. The
// helpers read from the group extracted last, so the fields of one group must be read before the
// next rExtrai moves the reader on.
bool TRetEventoNFe::LerEvento()
{
    TLeitor& l = Leitor;
    if (l.rExtrai(1, u"evento").isEmpty())
        return false;
    if (!l.rExtrai(2, u"infEvento").isEmpty()) {
        TInfEvento& ev = InfEvento;
        ev.id = Atributo(l, "Id", "infEvento");
        ev.SetcOrgao(Inteiro(l, "cOrgao"));
        ev.tpAmb = Ambiente(l);
        ev.CNPJ = Texto(l, "CNPJ");
        // The author is a company or a person; either number ends up in CNPJ.
        if (ev.CNPJ.isEmpty())
            ev.CNPJ = Texto(l, "CPF");
        ev.chNFe = Texto(l, "chNFe");
        ev.dhEvento = DataHora(l, "dhEvento");
        ev.tpEvento = TipoEventoLido(l);
        ev.nSeqEvento = Inteiro(l, "nSeqEvento");
        // The version passes through a number, so "1.00" is kept as "1".
        ev.versaoEvento = QString::number(Decimal(l, "verEvento"));
        // There is no choice by tpEvento: the fields of the different event kinds are all asked
        // for in one pass. From here on the reader stands on detEvento, which is why the fields of
        // infEvento itself come first.
        if (!l.rExtrai(3, u"detEvento").isEmpty()) {
            TDetEvento& d = ev.detEvento;
            bool ok = false;
            d.descEvento = Texto(l, "descEvento");
            d.xCorrecao = Texto(l, "xCorrecao");
            d.SetxCondUso(Texto(l, "xCondUso"));
            d.nProt = Texto(l, "nProt");
            d.xJust = Texto(l, "xJust");
            d.cOrgaoAutor = Inteiro(l, "cOrgaoAutor");
            const TdfTipoAutor autor = TextoParaTipoAutor(ok, Texto(l, "tpAutor"));
            // One ok flag serves three conversions, so each must be tested before the next. An
            // absent or unknown code becomes a default that cannot be told from the same value
            // really sent.
            d.tpAutor = ok ? autor : taEmpresaEmitente;
            d.verAplic = Texto(l, "verAplic");
            d.dhEmi = DataHora(l, "dhEmi");
            const TdfTipoNFe tpNF = TextoParaTipoNFe(ok, Texto(l, "tpNF"));
            d.tpNF = ok ? tpNF : tnSaida;
            d.IE = Texto(l, "IE");
            d.dhEntrega = DataHora(l, "dhEntrega");
            d.nDoc = Texto(l, "nDoc");
            d.xNome = Texto(l, "xNome");
            d.latGPS = Decimal(l, "latGPS", tcDe6);
            d.longGPS = Decimal(l, "longGPS", tcDe6);
            d.hashComprovante = Texto(l, "hashComprovante");
            d.dhHashComprovante = DataHora(l, "dhHashComprovante");
            d.nProtEvento = Texto(l, "nProtEvento");
            const TAutorizacao aut = TextoParaAutorizacao(ok, Texto(l, "tpAutorizacao"));
            d.tpAutorizacao = ok ? aut : taNaoPermite;
            // With dest as the current group, IE is now the recipient's, while the IE read above
            // belongs to the detail. The three totals are also read from inside dest, so without
            // that group they keep their previous values.
            if (!l.rExtrai(4, u"dest").isEmpty()) {
                d.dest.UF = Texto(l, "UF");
                d.dest.CNPJCPF = l.rCampoCNPJCPF();
                d.dest.idEstrangeiro = Texto(l, "idEstrangeiro");
                d.dest.IE = Texto(l, "IE");
                d.vNF = Currency::fromDouble(Decimal(l, "vNF"));
                d.vICMS = Currency::fromDouble(Decimal(l, "vICMS"));
                d.vST = Currency::fromDouble(Decimal(l, "vST"));
            }
            // Occurrences count from 1 until one comes back empty. The search reuses level 4, so
            // dest must be finished by now.
            for (int n = 1; !l.rExtrai(4, u"autXML", {}, n).isEmpty(); ++n)
                d.autXML.New().CNPJCPF = l.rCampoCNPJCPF();
        }
    }
    // Signature sits beside infEvento at level 2 and takes its place in the reader, so nothing of
    // infEvento can be read after this.
    if (!l.rExtrai(2, u"Signature").isEmpty()) {
        signature.URI = Atributo(l, "URI", "Reference");
        signature.DigestValue = Texto(l, "DigestValue");
        signature.SignatureValue = Texto(l, "SignatureValue");
        signature.X509Certificate = Texto(l, "X509Certificate");
    }
    return true;
}

// Reads the header of the reply and then one entry per infEvento, added to what retEvento already
// holds. The header must come first, because the loop moves the reader into the entries.
bool TRetEventoNFe::LerResultados()
{
    TLeitor& l = Leitor;
    // The second search runs only when the first finds nothing, so the group found stays current
    // for the reads below.
    if (l.rExtrai(1, u"retEnvEvento").isEmpty() && l.rExtrai(1, u"retEvento").isEmpty())
        return false;
    versao = Atributo(l, "versao");
    idLote = Inteiro(l, "idLote");
    tpAmb = Ambiente(l);
    verAplic = Texto(l, "verAplic");
    cOrgao = Inteiro(l, "cOrgao");
    // This status is that of the reply as a whole; each event has its own in r.cStat.
    cStat = Inteiro(l, "cStat");
    xMotivo = Texto(l, "xMotivo");
    for (int n = 1;; ++n) {
        const QStringView grupo = l.rExtrai(2, u"infEvento", {}, n);
        if (grupo.isEmpty())
            break;
        TRetInfEvento& r = retEvento.New();
        // The group is only a view, so the entry keeps its own copy of the text.
        r.XML = grupo.toString();
        r.Id = Atributo(l, "Id", "infEvento");
        r.tpAmb = Ambiente(l);
        r.verAplic = Texto(l, "verAplic");
        r.cOrgao = Inteiro(l, "cOrgao");
        r.cStat = Inteiro(l, "cStat");
        r.xMotivo = Texto(l, "xMotivo");
        r.chNFe = Texto(l, "chNFe");
        r.tpEvento = TipoEventoLido(l);
        r.xEvento = Texto(l, "xEvento");
        r.nSeqEvento = Inteiro(l, "nSeqEvento");
        r.CNPJDest = Texto(l, "CNPJDest");
        if (r.CNPJDest.isEmpty())
            r.CNPJDest = Texto(l, "CPFDest");
        r.emailDest = Texto(l, "emailDest");
        r.cOrgaoAutor = Inteiro(l, "cOrgaoAutor");
        r.dhRegEvento = DataHora(l, "dhRegEvento");
        r.nProt = Texto(l, "nProt");
        // The pending keys repeat one tag, so each occurrence is made current before its text is
        // read. This loop comes last because it leaves the reader below infEvento.
        for (int m = 1;; ++m) {
            const QStringView pend = l.rExtrai(3, u"chNFePend", {}, m);
            if (pend.isEmpty())
                break;
            r.chNFePend.New().ChavePend = Texto(l, "chNFePend");
        }
    }
    return true;
}

} // namespace nvx::nfe
