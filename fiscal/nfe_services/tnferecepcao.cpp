/*
 * Sends a batch of signed documents in one enviNFe message and turns the reply into a receipt or,
 * when Sincrono is set, into a protocol on the matching document. The batch number must be set
 * before the message is built. The layout version comes from the batch and selects the endpoint,
 * which in turn gives the VersaoServico written into the message. An asynchronous reply only fills
 * the public fields; a synchronous one also changes the documents in the list, which is held by
 * reference and shared with the caller.
 */
#include "fiscal/nfe_services/tnferecepcao.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/respostasnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"

#include <QRegularExpression>

namespace nvx::nfe {

namespace {

// The second text is added to the WSDL namespace to form the service name, and the third is added
// to that service name to form the SOAP action. LerResposta tries the result names in this order
// and keeps the first one with content.
const DefinicaoServicoNFe DefinicaoRecepcao{"TNFeRecepcao",
                                    "NFeAutorizacao4",
                                    "/nfeAutorizacaoLote",
                                    {QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                                     QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                                     QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")}};

} // namespace

TNFeRecepcao::TNFeRecepcao(TNvNFe& nfe, TNotasFiscais& notas) : TNFeWebService(nfe, DefinicaoRecepcao), notas_(notas)
{
    // Clear reads the configuration through nfe_, so it can run only once the base constructor has
    // bound that reference.
    TNFeRecepcao::Clear();
}

void TNFeRecepcao::SetLote(const QString& valor)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,15}$"));
    // The check comes before the assignment, so a refused value leaves the previous number in
    // place. " 12 " is stored as "12"; 16 digits raise.
    if (!digitos.match(valor.trimmed()).hasMatch())
        throw ENvNFeException(QString::fromUtf8("Número de lote inválido"));
    lote_ = valor.trimmed();
}

void TNFeRecepcao::Clear()
{
    // The base goes first because it sets Status to stIdle, which the next line replaces. The
    // batch number and Sincrono are not reset here, so they carry over to the next send.
    TNFeWebService::Clear();
    Status = stNFeRecepcao;
    Layout = LayNfeAutorizacao;
    ArqEnv = QStringLiteral("env-lot");
    ArqResp = QStringLiteral("rec");
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    recibo_.clear();
    Protocolo.clear();
    chNFe_.clear();
    xMotivoProtocolo_.clear();
    cStat = 0;
    cStatProtocolo_ = 0;
    TMed = 0;
    dhRecbto = TDateTime();
    TpAmb = WS().Ambiente;
    cUF = WS().UFCodigo();
}

void TNFeRecepcao::PrepararServico()
{
    // DefinirURL passes this version to LerEndpointDoLote, so it has to be known before the
    // address is looked up.
    versaoLote_ = VersaoDoLote(notas_);
    TNFeWebService::PrepararServico();
}

void TNFeRecepcao::DefinirURL()
{
    Layout = LayNfeAutorizacao;
    TpAmb = WS().Ambiente;
    // Besides the address, this sets cUF, from the first document or, with no document, from the
    // configuration.
    LerEndpointDoLote(notas_, versaoLote_, cUF);
}

void TNFeRecepcao::DefinirServicoEAction()
{
    TNFeWebService::DefinirServicoEAction();
    BodyElement = QStringLiteral("nfeDadosMsg");
}

void TNFeRecepcao::DefinirDadosMsg()
{
    if (lote_.isEmpty())
        throw ENvNFeException(QString::fromUtf8("Número de lote inválido"));
    QString documentos;
    for (int i = 0; i < notas_.Count(); ++i) {
        // Latin-1 maps each byte to one character, so the signed bytes go into the message without
        // being decoded again, and the size check below counts one per byte of the documents.
        const QString assinado = QString::fromLatin1(notas_[i].XMLAssinado());
        // Only the NFe element is taken, since an XML declaration may not stand inside enviNFe.
        // The 6 is the length of the closing tag: with inicio 38 and fim 5000, mid takes 4968
        // characters, closing tag included. A text without both marks adds nothing.
        const qsizetype inicio = assinado.indexOf(QLatin1String("<NFe"));
        const qsizetype fim = inicio < 0 ? -1 : assinado.indexOf(QLatin1String("</NFe>"), inicio);
        if (fim > inicio)
            documentos += assinado.mid(inicio, fim + 6 - inicio);
    }
    DadosMsg = u"<enviNFe xmlns=\"" + QString(NamespaceNFe) + u"\" versao=\"" + VersaoServico + u"\"><idLote>" + lote_
        + u"</idLote><indSinc>" + (Sincrono ? u'1' : u'0') + u"</indSinc>" + documentos + u"</enviNFe>";
    // The limit covers the whole message with its enviNFe wrapper, not just the documents. A size
    // of 614400 is reported as 600 Kbytes.
    if (DadosMsg.size() > TamanhoMaximoLote)
        LevantarErro(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")
                     + QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    // A receipt left from an earlier send would otherwise still name the files in PrefixoArquivo.
    recibo_.clear();
}

bool TNFeRecepcao::TratarResposta()
{
    const QString texto = LerResposta();
    if (!Sincrono) {
        TretEnvNFe r;
        r.Leitor.SetArquivo(texto);
        if (!r.LerXml())
            RespostaInvalida();
        versao = r.versao;
        TpAmb = r.tpAmb;
        verAplic = r.verAplic;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
        dhRecbto = r.infRec.dhRecbto;
        TMed = r.infRec.tMed;
        cUF = r.cUF;
        Msg = xMotivo;
        recibo_ = r.infRec.nRec;
        // Only 103, the batch taken with a receipt, counts as success here; the documents are not
        // touched until the result is queried.
        return cStat == 103;
    }
    return TratarSincrono(texto);
}

bool TNFeRecepcao::TratarSincrono(const QString& texto)
{
    // The root element is renamed so that one reader, TRetConsSitNFe, can parse both kinds of
    // reply. The replacement covers opening and closing tags alike, which keeps the text well
    // formed.
    QString t = texto;
    if (t.contains(QLatin1String("retEnviNFe"), Qt::CaseInsensitive))
        t.replace(QLatin1String("retEnviNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    else if (t.contains(QLatin1String("retConsReciNFe"), Qt::CaseInsensitive))
        t.replace(QLatin1String("retConsReciNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    TRetConsSitNFe r;
    r.Leitor.SetArquivo(t);
    if (!r.LerXml())
        RespostaInvalida();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    chNFe_ = r.chNfe;
    recibo_ = r.nRec;
    const TProcNFe& p = r.protNFe;
    // The protocol's status wins over the batch's: batch 104 with protocol 100 gives 100, while a
    // reply without a protocol (p.cStat 0) keeps the batch status.
    cStat = p.cStat > 0 ? p.cStat : r.cStat;
    cStatProtocolo_ = p.cStat;
    xMotivoProtocolo_ = p.xMotivo;
    xMotivo = p.xMotivo.isEmpty() ? r.xMotivo : p.xMotivo;
    Msg = xMotivo;
    // A batch taken for later processing (103 with a receipt) is no refusal:
    // the authority will still decide, so the caller queries the result.
    if (r.cStat == 103 && !Recibo().isEmpty()) {
        cStat = 103;
        return true;
    }
    // This tests r.cStat and not the member, which by now may hold the protocol's status instead
    // of the batch's 104.
    if (r.cStat != 104 || !TNvNFe::CstatProcessado(p.cStat))
        return false;
    Protocolo = p.nProt;
    const QString chave = ApenasDigitos(p.chNFe);
    const QStringList recebidos = ProtocolosRecebidos();
    for (int i = 0; i < notas_.Count(); ++i) {
        NotaFiscal& nota = notas_[i];
        if (nota.NumID() != chave)
            continue;
        // When digest checking is on, a mismatch raises here, before any protocol data reaches the
        // document.
        ConferirDigest(nota, p.digVal, false);
        CopiarProtocolo(
            nota,
            {r.tpAmb, r.verAplic, p.chNFe, p.dhRecbto.value(), p.nProt, p.digVal, p.cStat, p.xMotivo, p.cMsg, p.xMsg});
        // The protocol goes in as the text received, not rebuilt from the parsed fields. This must
        // precede SalvarDocumento, which writes the XML that MontarNFeProc stores.
        if (!recebidos.isEmpty())
            MontarNFeProc(nota, nota.XMLAssinado(), recebidos.first(), VersaoServico);
        const TArquivosConfNFe& arquivos = ConfNFe().Arquivos();
        if (arquivos.Salvar && (!arquivos.SalvarApenasNFeProcessadas || nota.Processada()))
            SalvarDocumento(nota);
        break;
    }
    return true;
}

QString TNFeRecepcao::ResumoRetorno()
{
    // The synchronous summary reports the protocol's own status and reason, kept apart from cStat
    // and xMotivo, which may come from the batch.
    if (Sincrono)
        return QString::fromUtf8(
                   "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                   "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
            .arg(versao, TipoAmbienteParaTexto(TpAmb), verAplic, QString::number(cStatProtocolo_), xMotivoProtocolo_,
                 ObterSiglaUF(cUF), DataHoraResumo(dhRecbto.value(), false), chNFe_);
    return QString::fromUtf8(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
        .arg(versao, TipoAmbienteParaTexto(TpAmb), verAplic, QString::number(cStat), xMotivo, ObterSiglaUF(cUF),
             Recibo(), DataHoraResumo(dhRecbto.value()), QString::number(TMed));
}

QString TNFeRecepcao::PrefixoArquivo()
{
    if (!Sincrono)
        return Lote();
    // Asking for the prefix also changes ArqResp, and the answer depends on when it is asked:
    // until the reply brings a receipt, the batch number and "pro-lot" apply; afterwards the
    // receipt and "pro-rec". ArqResp keeps the change until it is set again here or in Clear.
    if (!Recibo().isEmpty()) {
        ArqResp = QStringLiteral("pro-rec");
        return Recibo();
    }
    ArqResp = QStringLiteral("pro-lot");
    return Lote();
}

} // namespace nvx::nfe
