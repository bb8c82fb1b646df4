/*
 * Signs the component's events one by one, joins them into one batch and attaches each result to
 * the event it belongs to. DefinirURL takes the environment and the address from the first event
 * and must run before DefinirDadosMsg, which gives that environment to the whole batch.
 * DefinirDadosMsg works on a copy, checks it against the schemas and hands the ids back to
 * eventos_. TratarResposta pairs results with events and, for registered ones, joins signed pieces
 * from DadosMsg with the result from RetWS.
 */
#include "fiscal/nfe_services/tnfeenvevento.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/tsignature.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/xmlutf8.h"
#include "platform/base/programfolder.h"

#include <QRegularExpression>

namespace nvx::nfe {

namespace {

const DefinicaoServicoNFe DefinicaoEnvioEvento{"TNFeEnvEvento",
                                    "NFeRecepcaoEvento4",
                                    "/nfeRecepcaoEvento",
                                    {QStringLiteral("nfeRecepcaoEventoResult"),
                                     QStringLiteral("nfeRecepcaoEventoNFResult"), QStringLiteral("nfeResultMsg")}};

// The i-th (from 1) element `nome` of the text, from its start tag to its end tag.
QString Elemento(const QString& texto, const QString& nome, int i)
{
    TLeitor l;
    l.SetArquivo(texto);
    return l.rExtrai(1, nome, {}, i).toString();
}

const QString DeclaracaoUTF8Evento = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Decides which results get a procEventoNFe; with any other code the event's XML ends up empty.
bool Registrado(int cStat)
{
    return cStat == 135 || cStat == 136 || cStat == 155;
}

} // namespace

TNFeEnvEvento::TNFeEnvEvento(TNvNFe& nfe, TEventoNFe& eventos) : TNFeWebService(nfe, DefinicaoEnvioEvento), eventos_(eventos)
{
    TNFeEnvEvento::Clear();
}

void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    Status = stNFeEvento;
    Layout = LayNFeEvento;
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    cnpj_.clear();
    TpAmb = WS().Ambiente;
    // A new record drops the results of the previous batch, so a reference taken from
    // EventoRetorno() does not outlive a Clear.
    retorno_ = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL()
{
    Layout = LayNFeEvento;
    // Must come before Evento[0] is read, which an empty batch does not have.
    if (eventos_.Evento.Count() == 0)
        throw ENvNFeException(QStringLiteral("Nenhum Evento adicionado ao Lote"));
    const TInfEvento& primeiro = eventos_.Evento[0].InfEvento;
    cnpj_ = primeiro.CNPJ;
    TpAmb = primeiro.tpAmb;
    ie_ = primeiro.detEvento.IE;
    // Model and state of the address are read out of the first event's key, so the whole batch
    // goes to one address whatever the keys of the other events.
    const QString chave = ApenasDigitos(primeiro.chNFe);
    LerEndpoint(ModeloDoDocumento(chave), ChaveUF(CodigoUFParaSigla(CodigoUFDaChave(chave))), TpAmb,
                VersaoDFParaNumero(ConfNFe().Geral().VersaoDF));
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    TEventoNFe lote;
    lote.idLote = idLote;
    lote.Versao = VersaoServico;
    // Stays schErro when the batch holds neither a correction letter nor a cancellation; the batch
    // is then refused below even if the schema check passes. Otherwise it holds the last of the
    // two types met.
    TSchemaNFe schema = schErro;
    std::vector<TSchemaNFe> schemas;
    for (int i = 0; i < eventos_.Evento.Count(); ++i) {
        const TInfEvento& ev = eventos_.Evento[i].InfEvento;
        TInfEvento& copia = lote.Evento.New().InfEvento;
        copia.tpAmb = TpAmb;
        copia.CNPJ = ev.CNPJ;
        copia.SetcOrgao(ev.cOrgao());
        copia.chNFe = ev.chNFe;
        copia.dhEvento = ev.dhEvento;
        copia.tpEvento = ev.tpEvento;
        copia.nSeqEvento = ev.nSeqEvento;
        copia.versaoEvento = ev.versaoEvento;
        if (ev.tpEvento == teCCe) {
            copia.detEvento.xCorrecao = ev.detEvento.xCorrecao;
            copia.detEvento.SetxCondUso(ev.detEvento.xCondUso());
            schema = schEnvCCe;
        } else if (ev.tpEvento == teCancelamento) {
            copia.detEvento.nProt = ev.detEvento.nProt;
            copia.detEvento.xJust = ev.detEvento.xJust;
            schema = schcancNFe;
        }
        // One entry for each event, in batch order, so that schemas[i - 1] below belongs to the
        // i-th evento element.
        schemas.push_back(ev.tpEvento == teCCe ? schEnvCCe : ev.tpEvento == teCancelamento ? schcancNFe : schErro);
    }
    AplicarOpcoesGerador(lote.Gerador.Opcoes);
    lote.GerarXML();
    const QString escrito = lote.Gerador.ArquivoFormatoXML;
    // Splits the text into the batch's head, which is kept aside unsigned, and the events, which
    // go to the signer.
    const qsizetype inicioEventos = escrito.indexOf(QLatin1String("<evento "));
    const QString cabeca = escrito.left(inicioEventos);
    // One character for each UTF-8 byte, the form in which the signer is given the events.
    QString corpo = QString::fromLatin1(escrito.mid(inicioEventos).toUtf8());
    QString assinados;
    const QString fecha = QStringLiteral("</evento>");
    // Each pass signs the first event left in corpo and cuts it off. AssinarMensagem leaves its
    // result in DadosMsg, which must be collected before the next pass overwrites it. With two
    // events the loop runs twice; what then remains of corpo holds the batch's closing tag, so
    // that tag is written again below.
    for (qsizetype fim; (fim = corpo.indexOf(fecha)) >= 0;) {
        AssinarMensagem(DeclaracaoUTF8Evento + corpo.left(fim + fecha.size()), QStringLiteral("evento"),
                        QStringLiteral("infEvento"), QStringLiteral("Falha ao assinar o Envio de Evento "));
        assinados += DadosMsg;
        corpo = corpo.mid(fim + fecha.size());
    }
    // Each event went to the signer as UTF-8 behind its declaration; the batch
    // carries one declaration, before its head.
    assinados.replace(QRegularExpression(QStringLiteral("<\\?xml[^>]*\\?>")), QString());
    DadosMsg = DeclaracaoUTF8Evento + cabeca + assinados + QStringLiteral("</envEvento>");

    QString erro;
    const double versao = VersaoServico.toDouble();
    const bool valido = dono_.SSL().Validar(DadosMsg, nfe_.GerarNomeArqSchema(LayNFeEvento, versao), erro);
    if (!valido || schema == schErro) {
        // The validator may have found nothing wrong while the event type is still unknown, so the
        // message gets a text of its own.
        if (schema == schErro && erro.isEmpty())
            erro = QStringLiteral("Schema do Evento não foi definido");
        throw ENvNFeException(QString::fromUtf8("Falha na validação da Mensagem do Evento: ") + erro);
    }
    // Each detail against the schema of its own event type, so that a
    // cancellation and a correction letter can share a batch.
    const QString semAssinatura = QString::fromLatin1(escrito.toUtf8());
    // Counts from 1 as Elemento does, and reads the text as it was before signing.
    for (int i = 1; i <= int(schemas.size()); ++i) {
        const QString evento = Elemento(semAssinatura, QStringLiteral("evento"), i);
        if (evento.isEmpty())
            break;
        const QString det = Elemento(evento, QStringLiteral("detEvento"), 1);
        // Only the content between the tags is kept. The start tag is written anew with version
        // and namespace because the detail is validated here as a document of its own, outside the
        // elements around it.
        const qsizetype abre = det.indexOf(u'>') + 1;
        const qsizetype fechaDet = det.lastIndexOf(QLatin1String("</detEvento>"));
        const QString detalhe = DeclaracaoUTF8Evento + QStringLiteral("<detEvento versao=\"") + VersaoServico + u"\" xmlns=\""
            + QString(NamespaceNFe) + u"\">" + det.mid(abre, fechaDet - abre) + QStringLiteral("</detEvento>");
        const TSchemaNFe doEvento = schemas[std::size_t(i - 1)] == schErro ? schema : schemas[std::size_t(i - 1)];
        if (!dono_.SSL().Validar(detalhe, nfe_.GerarNomeArqSchemaEvento(doEvento, versao), erro))
            throw ENvNFeException(QString::fromUtf8("Falha na validação dos dados do Evento: ") + erro);
    }
    // The ids belong to the copied events, and TratarResposta needs them on the component's events
    // to name the files. Nothing is handed back when a validation above has thrown.
    for (int i = 0; i < eventos_.Evento.Count() && i < lote.Evento.Count(); ++i)
        eventos_.Evento[i].InfEvento.id = lote.Evento[i].InfEvento.id;
}

bool TNFeEnvEvento::TratarResposta()
{
    eventos_.idLote = idLote;
    TRetEventoNFe& r = *retorno_;
    r.Leitor.SetArquivo(LerResposta());
    if (!r.LerXml())
        RespostaInvalida();
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    Msg = xMotivo;
    TpAmb = r.tpAmb;
    // With any other batch status the events keep the results they had; only the batch fields
    // above are updated.
    if (cStat != 128)
        return false;
    const QString v = nfe_.LerVersaoDeParams(LayNFeEvento);
    const QString ns = QString(NamespaceNFe);
    TArquivosConfNFe& arquivos = ConfNFe().Arquivos();
    // Marks results already taken, so that two events with the same key, type and sequence number
    // get the first and the second matching result instead of sharing one.
    std::vector<bool> usados(std::size_t(r.retEvento.Count()), false);
    for (int i = 0; i < eventos_.Evento.Count(); ++i) {
        TInfEventoCollectionItem& item = eventos_.Evento[i];
        const TInfEvento& ev = item.InfEvento;
        // A document's cancellation and correction letter may share a batch:
        // each result is matched by key, type and sequence number.
        int j = -1;
        for (int k = 0; k < r.retEvento.Count() && j < 0; ++k) {
            const TRetInfEvento& res = r.retEvento[k];
            if (!usados[std::size_t(k)] && res.chNFe == ev.chNFe && res.tpEvento == ev.tpEvento
                && res.nSeqEvento == ev.nSeqEvento)
                j = k;
        }
        // An event the reply does not mention keeps its former RetInfEvento.
        if (j < 0)
            continue;
        usados[std::size_t(j)] = true;
        TRetInfEvento& res = r.retEvento[j];
        TRetInfEvento& reg = item.RetInfEvento;
        reg.tpAmb = res.tpAmb;
        reg.nProt = res.nProt;
        reg.dhRegEvento = res.dhRegEvento;
        reg.cStat = res.cStat;
        reg.xMotivo = res.xMotivo;
        QString proc;
        if (Registrado(res.cStat)) {
            // The request and the reply may list events in different orders. For an event at i = 0
            // answered at j = 1, the signed pieces come from position 1 of DadosMsg and the result
            // from infEvento number 2 of RetWS.
            const int n = i + 1;
            auto grupo = [&](const char* nome) { return Elemento(DadosMsg, QLatin1String(nome), n); };
            const QString resultado = Elemento(RetWS, QStringLiteral("infEvento"), j + 1);
            // The event is put together again from its signed parts; XMLDSig requires the order
            // SignedInfo, SignatureValue, KeyInfo inside Signature.
            proc = u"<procEventoNFe versao=\"" + v + u"\" xmlns=\"" + ns + u"\"><evento versao=\"" + v + u"\">"
                + grupo("infEvento") + u"<Signature xmlns=\"" + QString(NamespaceXMLDSig) + u"\">" + grupo("SignedInfo")
                + grupo("SignatureValue") + grupo("KeyInfo") + u"</Signature></evento>" + u"<retEvento versao=\"" + v
                + u"\">" + resultado + u"</retEvento></procEventoNFe>";
            if (arquivos.Salvar) {
                const QString pasta =
                    withTrailingSlash(arquivos.GetPathEvento(eventos_.Evento[0].InfEvento.tpEvento, ev.CNPJ, ie_));
                const QString nome = ApenasDigitos(ev.id) + QStringLiteral("-procEventoNFe.xml");
                nfe_.Gravar(nome, proc, pasta);
                res.NomeArquivo = pasta + nome;
                reg.NomeArquivo = res.NomeArquivo;
            }
            // Comes after the file is written: the file gets the text as assembled, while the
            // records in memory get the decoded one.
            proc = DecodificarResposta(proc);
        }
        // For an unregistered event proc is empty, which also clears the XML an earlier sending
        // left there.
        res.XML = proc;
        reg.XML = proc;
    }
    return true;
}

QString TNFeEnvEvento::ResumoRetorno()
{
    QString texto =
        QString::fromUtf8("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\n")
            .arg(retorno_->versao, TipoAmbienteParaTexto(retorno_->tpAmb), retorno_->verAplic,
                 QString::number(retorno_->cStat), retorno_->xMotivo);
    // Only the first result's registration time is shown, even when the batch had several events;
    // without results the line is left out.
    if (retorno_->retEvento.Count() > 0)
        texto += QStringLiteral("Recebimento: %1 \r\n").arg(DataHoraResumo(retorno_->retEvento[0].dhRegEvento.value()));
    return texto;
}

QString TNFeEnvEvento::PrefixoArquivo()
{
    return QString::number(idLote);
}

} // namespace nvx::nfe
