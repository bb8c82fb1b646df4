/*
 * Turns the authority's XML answers into typed fields, one reader per kind of answer. Each reader
 * first extracts its root element, then reads the common header and its own fields, and the status
 * cStat decides in some of them which further groups are read. The XML must already be in Leitor
 * when a read starts. All of them run inside Protegido, so a failed conversion comes back as false
 * instead of an exception.
 */
#include "fiscal/nfe_services/respostasnfe.h"
#include "fiscal/nfe_services/camposlidos.h"

#include <exception>

namespace nvx::nfe {

using namespace lidos;

namespace {

// Runs the read; a value that cannot be converted makes it false.
template <class F> bool Protegido(F ler)
{
    // Nothing is rolled back on an exception: the fields assigned before the failing one keep
    // their new values, so after false the object may be partly filled.
    try {
        return ler();
    } catch (const std::exception&) {
        return false;
    }
}

bool PertenceResposta(int valor, std::initializer_list<int> lista)
{
    return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

} // namespace

bool TRetConsStatServ::LerXml()
{
    return Protegido([&] {
        TLeitor& l = Leitor;
        // The root's name ends with the group given to the constructor; with the default empty
        // group it is plain retConsStatServ.
        if (l.rExtrai(1, QString(u"retConsStatServ" + grupo_)).isEmpty())
            return false;
        LerCabecalho();
        dhRecbto = DataHora(l, "dhRecbto");
        tMed = Inteiro(l, "tMed");
        dhRetorno = DataHora(l, "dhRetorno");
        xObs = Texto(l, "xObs");
        return true;
    });
}

bool TretEnvNFe::LerXml()
{
    return Protegido([&] {
        TLeitor& l = Leitor;
        if (l.rExtrai(1, u"retEnviNFe").isEmpty())
            return false;
        LerCabecalho();
        // nRec is the number by which the batch is queried later; it is kept as text, so leading
        // zeros survive.
        infRec.nRec = Texto(l, "nRec");
        infRec.dhRecbto = DataHora(l, "dhRecbto");
        infRec.tMed = Inteiro(l, "tMed");
        return true;
    });
}

bool TRetConsReciDFe::LerXML()
{
    return Protegido([&] {
        TLeitor& l = Leitor;
        if (l.rExtrai(1, QString(u"retConsReci" + grupo_)).isEmpty())
            return false;
        LerCabecalho();
        nRec = Texto(l, "nRec");
        cMsg = Inteiro(l, "cMsg");
        xMsg = Texto(l, "xMsg");
        // Any other status is still a successful read: the method returns true and adds nothing to
        // ProtDFe.
        if (cStat != 104)
            return true;
        // The group gives both names: with "NFe" the element is protNFe and its key chNFe.
        const QString prot = u"prot" + grupo_;
        // Held in a variable because constData() points into it on each turn of the loop below.
        const QByteArray ch = (u"ch" + grupo_).toLatin1();
        // n counts the protocol elements from 1, and the first number that yields no text ends the
        // list.
        for (int n = 1;; ++n) {
            const QStringView texto = l.rExtrai(1, prot, {}, n);
            if (texto.isEmpty())
                break;
            TProtDFeCollectionItem& item = ProtDFe.New();
            // The view owns no text, so a copy is kept in the item before the reader moves on.
            item.XMLprotDFe = texto.toString();
            // A protocol without infProt stays in the list with its XML and the default values,
            // cStat 0 among them.
            if (l.rExtrai(2, u"infProt").isEmpty())
                continue;
            item.Id = Atributo(l, "Id", "infProt");
            item.tpAmb = Ambiente(l);
            item.verAplic = Texto(l, "verAplic");
            item.chDFe = Texto(l, ch.constData());
            item.dhRecbto = DataHora(l, "dhRecbto");
            item.nProt = Texto(l, "nProt");
            item.digVal = Texto(l, "digVal");
            item.cStat = Inteiro(l, "cStat");
            item.xMotivo = Texto(l, "xMotivo");
            item.cMSg = Inteiro(l, "cMsg");
            item.xMsg = Texto(l, "xMsg");
        }
        return true;
    });
}

bool TRetConsSitNFe::LerXml()
{
    return Protegido([&] {
        TLeitor& l = Leitor;
        if (l.rExtrai(1, u"retConsSitNFe").isEmpty())
            return false;
        LerCabecalho();
        nRec = Texto(l, "nRec");
        dhRecbto = DataHora(l, "dhRecbto");
        chNfe = Texto(l, "chNFe");
        // Only these statuses lead to reading a protocol. With any other, XMLprotNFe and protNFe
        // are left as they were and the read goes on to the events.
        if (PertenceResposta(cStat, {100, 101, 104, 110, 150, 151, 155, 301, 302, 303})) {
            const QStringView prot = l.rExtrai(1, u"protNFe");
            if (!prot.isEmpty()) {
                XMLprotNFe = prot.toString();
                if (!l.rExtrai(2, u"infProt").isEmpty()) {
                    protNFe.tpAmb = Ambiente(l);
                    protNFe.verAplic = Texto(l, "verAplic");
                    protNFe.chNFe = Texto(l, "chNFe");
                    protNFe.dhRecbto = DataHora(l, "dhRecbto");
                    protNFe.nProt = Texto(l, "nProt");
                    protNFe.digVal = Texto(l, "digVal");
                    protNFe.cStat = Inteiro(l, "cStat");
                    protNFe.xMotivo = Texto(l, "xMotivo");
                    protNFe.cMsg = Inteiro(l, "cMsg");
                    protNFe.xMsg = Texto(l, "xMsg");
                }
            }
        }
        // Zero tells the caller that no cancellation was read, even when the object held one from
        // an earlier answer.
        retCancNFe.cStat = 0;
        // These statuses are also in the list above, so an answer with 101 can fill both the
        // protocol and the cancellation.
        if (PertenceResposta(cStat, {101, 151, 155}) && !l.rExtrai(1, u"infCanc").isEmpty()) {
            retCancNFe.tpAmb = Ambiente(l);
            retCancNFe.verAplic = Texto(l, "verAplic");
            retCancNFe.cStat = Inteiro(l, "cStat");
            retCancNFe.xMotivo = Texto(l, "xMotivo");
            retCancNFe.cUF = Inteiro(l, "cUF");
            retCancNFe.chNFE = Texto(l, "chNFe");
            retCancNFe.dhRecbto = DataHora(l, "dhRecbto");
            retCancNFe.nProt = Texto(l, "nProt");
        }
        // A new collection replaces that of an earlier read. It exists even when the answer has no
        // event, though not if the read fails before this point.
        procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
        for (int n = 1;; ++n) {
            const QStringView ev = l.rExtrai(1, u"procEventoNFe", {}, n);
            if (ev.isEmpty())
                break;
            TRetEventoNFeCollectionItem& item = procEventoNFe->New();
            item.XML = ev.toString();
            item.RetEventoNFe.XML = item.XML;
            // Each event is parsed by its own reader, which must receive the text before LerXml;
            // the outer reader stays free to look for the next event.
            item.RetEventoNFe.Leitor.SetArquivo(item.XML);
            // The result isn't used, so an event that reports a failed read keeps its place in the
            // list along with its XML.
            item.RetEventoNFe.LerXml();
        }
        return true;
    });
}

bool TRetInutNFe::LerXml()
{
    return Protegido([&] {
        TLeitor& l = Leitor;
        // The request may come in the same text as the answer; when it does, Id is taken from it.
        // Its absence is no error.
        if (!l.rExtrai(1, u"inutNFe").isEmpty())
            Id = Atributo(l, "Id", "infInut");
        // infInut is tried only when retInutNFe is missing, and the read fails only when both are.
        if (l.rExtrai(1, u"retInutNFe").isEmpty() && l.rExtrai(1, u"infInut").isEmpty())
            return false;
        LerCabecalho();
        ano = Inteiro(l, "ano");
        CNPJ = Texto(l, "CNPJ");
        Modelo = Inteiro(l, "mod");
        Serie = Inteiro(l, "serie");
        nNFIni = Inteiro(l, "nNFIni");
        nNFFin = Inteiro(l, "nNFFin");
        dhRecbto = DataHora(l, "dhRecbto");
        nProt = Texto(l, "nProt");
        // Extracted last, because it selects another group and the fields above belong to the one
        // selected before.
        if (!l.rExtrai(1, u"infInut").isEmpty())
            xJust = Texto(l, "xJust");
        return true;
    });
}

} // namespace nvx::nfe
