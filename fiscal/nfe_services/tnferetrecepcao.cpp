/*
 * Asks for the result of a batch by its receipt, repeats while the reply says 105, and applies the
 * protocols of a processed batch to the loaded documents. SetRecibo must come before Executar,
 * which drives the waits and the queries. Each reply is kept parsed in retorno_ and as raw
 * protocol texts in recebidos_; AplicarProtocolos needs both, paired by position. The documents
 * are shared with the caller and changed in place, and Clear uses the previous reply to find those
 * whose protocols it must withdraw.
 */
#include "fiscal/nfe_services/tnferetrecepcao.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/pedidosnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"

namespace nvx::nfe {

namespace {

const DefinicaoServicoNFe DefinicaoRetornoRecepcao{"TNFeRetRecepcao",
                                    "NFeRetAutorizacao4",
                                    "/nfeRetAutorizacaoLote",
                                    {QStringLiteral("nfeRetAutorizacaoResult"),
                                     QStringLiteral("nfeRetAutorizacaoLoteResult"), QStringLiteral("nfeResultMsg"),
                                     QStringLiteral("nfeRetRecepcao2Result")}};

} // namespace

TNFeRetRecepcao::TNFeRetRecepcao(TNvNFe& nfe, TNotasFiscais& notas) : TNFeWebService(nfe, DefinicaoRetornoRecepcao), notas_(notas)
{
    TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear()
{
    TNFeWebService::Clear();
    Status = stNFeRetRecepcao;
    Layout = LayNfeRetAutorizacao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    xMsg.clear();
    Protocolo.clear();
    ChaveNFe.clear();
    cStat = 0;
    cMsg = 0;
    TpAmb = WS().Ambiente;
    cUF = WS().UFCodigo();
    // retorno_ is null when the constructor calls this, so there is nothing to withdraw. Later the
    // previous reply's keys select the documents, which is why this runs before retorno_ is
    // replaced. The inner loop has no break: each loaded document with that key is emptied,
    // duplicates too.
    if (retorno_) {
        for (int i = 0; i < retorno_->ProtDFe.Count(); ++i) {
            const QString chave = ApenasDigitos(retorno_->ProtDFe[i].chDFe);
            for (int j = 0; j < notas_.Count(); ++j) {
                if (notas_[j].NumID() != chave)
                    continue;
                TProcNFe& p = notas_[j].NFe().procNFe;
                p.verAplic.clear();
                p.chNFe.clear();
                p.nProt.clear();
                p.digVal.clear();
                p.xMotivo.clear();
                p.xMsg.clear();
                p.dhRecbto = TDateTime();
                p.cStat = 0;
                p.cMsg = 0;
            }
        }
    }
    retorno_ = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

bool TNFeRetRecepcao::Executar()
{
    TWebServices& ws = nfe_.WebServices();
    // Taken before the first wait and held on the stack, so it can still be tested once the
    // component and this object are gone.
    const std::weak_ptr<void> vida = nfe_.Vida();
    // The wait runs the event loop: when the component went with a closed
    // window, this object went with it and only the way out remains.
    auto aguardar = [&ws, &vida](int ms) {
        ws.Aguardar(ms);
        if (vida.expired())
            throw EComponenteEncerrado();
    };
    nfe_.SetStatus(stNFeRetRecepcao);
    bool emProcessamento = false;
    try {
        aguardar(int(WS().AguardarConsultaRet));
        // Intervals under a second are raised to 1000 ms: 300 becomes 1000, 5000 stays.
        const int intervalo = int(std::max<uint32_t>(WS().IntervaloTentativas(), 1000));
        int tentativas = 0;
        emProcessamento = TNFeWebService::Executar();
        // With Tentativas at 5, a batch that stays in process is queried six times, counting the
        // query before the loop.
        while (emProcessamento && tentativas < WS().Tentativas()) {
            ++tentativas;
            aguardar(intervalo);
            emProcessamento = TNFeWebService::Executar();
        }
    } catch (const EComponenteEncerrado&) {
        // This handler must stay ahead of the general one, which would call SetStatus through
        // nfe_, a reference to a component that no longer exists.
        throw;
    } catch (...) {
        nfe_.SetStatus(stIdle);
        throw;
    }
    nfe_.SetStatus(stIdle);
    // A batch still at 105 after the last attempt, or one refused, returns false and leaves the
    // documents as they are.
    return cStat == 104 ? AplicarProtocolos() : false;
}

void TNFeRetRecepcao::PrepararServico()
{
    versaoLote_ = VersaoDoLote(notas_);
    TNFeWebService::PrepararServico();
}

void TNFeRetRecepcao::DefinirURL()
{
    Layout = LayNfeRetAutorizacao;
    TpAmb = WS().Ambiente;
    LerEndpointDoLote(notas_, versaoLote_, cUF);
}

void TNFeRetRecepcao::DefinirDadosMsg()
{
    TConsReciDFe msg(VersaoServico, u"xmlns=\"" + QString(NamespaceNFe) + u'"', QStringLiteral("NFe"));
    msg.tpAmb = TpAmb;
    msg.nRec = Recibo();
    AplicarOpcoesGerador(msg.Gerador.Opcoes);
    msg.GerarXML();
    DadosMsg = msg.Gerador.ArquivoFormatoXML;
}

bool TNFeRetRecepcao::TratarResposta()
{
    retorno_->Leitor.SetArquivo(LerResposta());
    if (!retorno_->LerXML())
        RespostaInvalida();
    // Cut from RetWS, which LerResposta filled above, so the order matters. The texts are kept
    // because AplicarProtocolos runs only after the query has ended.
    recebidos_ = ProtocolosRecebidos();
    const TRetConsReciDFe& r = *retorno_;
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    cUF = r.cUF;
    xMotivo = r.xMotivo;
    cMsg = r.cMsg;
    xMsg = r.xMsg;
    Msg = xMotivo;
    // True means "still in process" and not success: it is what keeps the loop in Executar asking.
    return cStat == 105;
}

void TNFeRetRecepcao::EncerrarServico()
{
    // The status stays stNFeRetRecepcao for the whole query loop.
    const TStatusNvNFe status = nfe_.Status();
    // The base restores the SSL type and the header but also sets stIdle, hence the status saved
    // before and put back after.
    TNFeWebService::EncerrarServico();
    nfe_.SetStatus(status);
}

bool TNFeRetRecepcao::AplicarProtocolos()
{
    TRetConsReciDFe& r = *retorno_;
    if (r.ProtDFe.Count() > 0) {
        // From here the text shown is the first protocol's reason, replacing the one given for the
        // batch as a whole.
        Msg = r.ProtDFe[0].xMotivo;
        xMotivo = Msg;
    }
    const TArquivosConfNFe& arquivos = ConfNFe().Arquivos();
    for (int i = 0; i < r.ProtDFe.Count(); ++i) {
        const TProtDFeCollectionItem& p = r.ProtDFe[i];
        const QString chave = ApenasDigitos(p.chDFe);
        for (int j = 0; j < notas_.Count(); ++j) {
            NotaFiscal& nota = notas_[j];
            if (nota.NumID() != chave)
                continue;
            // A digest mismatch raises and ends the whole pass, so protocols further down the list
            // are not applied.
            ConferirDigest(nota, p.digVal, false);
            CopiarProtocolo(nota,
                            {p.tpAmb, p.verAplic, p.chDFe, p.dhRecbto.value(), p.nProt, p.digVal, p.cStat, p.xMotivo,
                             p.cMSg, p.xMsg});
            // The protocol has already been copied, so a refused document still carries its status
            // and reason. The break leaves only the inner loop; the next protocol is still
            // handled.
            if (!TNvNFe::CstatProcessado(p.cStat))
                break;
            // The received text is found by its position in the reply; if fewer texts were cut out
            // than protocols parsed, the parsed item's own XML is used.
            MontarNFeProc(nota, nota.XMLAssinado(), i < recebidos_.size() ? recebidos_[i] : p.XMLprotDFe,
                          VersaoServico);
            if (arquivos.Salvar && (!arquivos.SalvarApenasNFeProcessadas || nota.Processada()))
                SalvarDocumento(nota);
            break;
        }
    }
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    // This goes over all loaded documents, including those the reply does not mention. Document 15
    // with status 204 gives the line "15->204-" followed by its message. With two of three
    // confirmed, Msg lists the third and the result is still true.
    for (int j = 0; j < notas_.Count(); ++j) {
        NotaFiscal& nota = notas_[j];
        if (nota.Confirmada()) {
            algumaConfirmada = true;
            continue;
        }
        naoConfirmadas += QString::number(nota.NFe().Ide.nNF) + u"->" + QString::number(nota.cStat()) + u'-'
            + nota.Msg() + QStringLiteral("\r\n");
    }
    if (!naoConfirmadas.isEmpty())
        Msg = QString::fromUtf8("Nota(s) não confirmadas:") + QStringLiteral("\r\n") + naoConfirmadas;
    if (r.ProtDFe.Count() > 0) {
        ChaveNFe = r.ProtDFe[0].chDFe;
        Protocolo = r.ProtDFe[0].nProt;
        // This replaces the batch's 104 with the first protocol's status, so it has to come after
        // Executar has tested for 104.
        cStat = r.ProtDFe[0].cStat;
    }
    return algumaConfirmada;
}

QString TNFeRetRecepcao::ResumoRetorno()
{
    // The receipt shown is the one in the reply, not the one set by the caller.
    return QString::fromUtf8("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\n"
                             "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n")
        .arg(versao, TipoAmbienteParaTexto(TpAmb), verAplic, retorno_->nRec, QString::number(cStat), xMotivo,
             ObterSiglaUF(cUF), QString::number(cMsg), xMsg);
}

QString TNFeRetRecepcao::PrefixoArquivo()
{
    return Recibo();
}

} // namespace nvx::nfe
