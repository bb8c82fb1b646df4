// The component's sending, consult and event operations (TNvNFe).
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnfeconsulta.h"
#include "fiscal/nfe_services/tnfeenvevento.h"
#include "fiscal/nfe_services/tnferecepcao.h"
#include "fiscal/nfe_services/tnferetrecepcao.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"

namespace nvx::nfe {

namespace {

constexpr int MaximoDocumentosLote = 50;
constexpr int MaximoEventosLote = 20;

} // namespace

bool TNvNFe::Enviar(const QString& ALote, bool Sincrono)
{
    // The former results go before the checks, so even a call refused for its document count
    // leaves none of them behind.
    WebServices().Enviar().Clear();
    WebServices().Retorno().Clear();
    TNotasFiscais& notas = NotasFiscais();
    if (notas.Count() <= 0)
        GerarException(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    if (notas.Count() > MaximoDocumentosLote)
        GerarException(
            QString::fromUtf8("ERRO: Conjunto de NF-e transmitidas (máximo de %1 NF-e) excedido. Quantidade atual: %2")
                .arg(MaximoDocumentosLote)
                .arg(notas.Count()));
    // Signing comes first so that validation sees the documents with their signatures.
    notas.Assinar();
    notas.Validar();
    return WebServices().Envia(ALote, Sincrono);
}

bool TNvNFe::Consultar(const QString& AChave, bool AExtrairEventos)
{
    TNotasFiscais& notas = NotasFiscais();
    if (notas.Count() == 0 && AChave.isEmpty())
        GerarException(QString::fromUtf8("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    TNFeConsulta& consulta = WebServices().Consulta();
    if (!AChave.isEmpty()) {
        // Asking for a given key discards the loaded documents, so a caller who still needs them
        // must keep its own copy.
        notas.Clear();
        consulta.SetNFeChave(AChave);
        consulta.ExtrairEventos = AExtrairEventos;
        consulta.Executar();
        return true;
    }
    // One consult object serves all documents, so the key is set anew each round and the object
    // ends up with the last document's answer.
    for (int i = 0; i < notas.Count(); ++i) {
        consulta.SetNFeChave(notas[i].NumID());
        consulta.ExtrairEventos = AExtrairEventos;
        consulta.Executar();
    }
    return true;
}

// Fills in the events where they stand, then sends them in one call. An error raised in the loop
// sends nothing, but the events already visited keep what was filled in.
bool TNvNFe::EnviarEvento(int idLote)
{
    TInfEventoCollection& eventos = EventoNFe().Evento;
    if (eventos.Count() <= 0)
        GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    if (eventos.Count() > MaximoEventosLote)
        GerarException(
            QString::fromUtf8("ERRO: Conjunto de Eventos transmitidos (máximo de %1) excedido. Quantidade atual: %2")
                .arg(MaximoEventosLote)
                .arg(eventos.Count()));
    TWebServices& ws = WebServices();
    ws.EnvEvento().idLote = idLote;
    TNotasFiscais& notas = NotasFiscais();
    for (int i = 0; i < eventos.Count(); ++i) {
        TInfEvento& ev = eventos[i].InfEvento;
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        ev.tpAmb = Configuracoes().WebServices().Ambiente;
        // Without loaded documents there is nothing to copy from: the caller must have set the
        // key, issuer and protocol itself.
        if (notas.Count() == 0)
            continue;
        const QString chave = ApenasDigitos(ev.chNFe);
        NotaFiscal* nota = nullptr;
        // An event without a key belongs to the first loaded document; one with a key needs its
        // own document among those loaded, or the whole batch is refused.
        if (chave.isEmpty()) {
            nota = &notas[0];
        } else {
            for (int j = 0; j < notas.Count() && !nota; ++j)
                if (notas[j].NumID() == chave)
                    nota = &notas[j];
            if (!nota)
                GerarException(u"Não existe NFe com a chave [" + chave + u"] carregada");
        }
        // Only a blank issuer is filled; one set by the caller stays.
        if (ev.CNPJ.trimmed().isEmpty())
            ev.CNPJ = nota->NFe().Emit.CNPJCPF;
        // Must come before the cancellation step, which may consult by ev.chNFe.
        if (chave.isEmpty())
            ev.chNFe = nota->NumID();
        // A cancellation needs the authorisation protocol. The event's own value is taken first,
        // then the one stored with the document, and only when both are blank is the service
        // consulted, which costs one extra web call for such an event.
        if (ev.tpEvento == teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = nota->NFe().procNFe.nProt;
            if (ev.detEvento.nProt.trimmed().isEmpty()) {
                TNFeConsulta& consulta = ws.Consulta();
                consulta.SetNFeChave(ev.chNFe);
                if (!consulta.Executar())
                    GerarException(consulta.Msg);
                ev.detEvento.nProt = consulta.Protocolo;
            }
        }
    }
    if (!ws.EnvEvento().Executar())
        GerarException(ws.EnvEvento().Msg);
    return true;
}

void TNvNFe::ImprimirEvento()
{
    if (!DANFE())
        GerarException(QString::fromUtf8("Componente DANFE não associado."));
    // With no document given, the printer pairs each loaded event with the loaded document of the
    // same key.
    DANFE()->ImprimirEVENTO(nullptr);
}

void TNvNFe::ImprimirEventoPDF()
{
    if (!DANFE())
        GerarException(QString::fromUtf8("Componente DANFE não associado."));
    DANFE()->ImprimirEVENTOPDF(nullptr);
}

} // namespace nvx::nfe
