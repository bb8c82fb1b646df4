/*
 * Asks the service for the current state of one access key and carries the answer into the
 * matching loaded document. SetNFeChave has to come first, since the address, the request and the
 * file prefix depend on chave_. DefinirURL settles the environment that DefinirDadosMsg then
 * writes into the request. TratarResposta copies the reply into the public fields and picks the
 * protocol that counts. On a processed or cancelled status it passes the first document with the
 * same key to AtualizarDocumento, which can renew its protocol, XML and file.
 */
#include "fiscal/nfe_services/tnfeconsulta.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfew.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/pedidosnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"

namespace nvx::nfe {

namespace {

const DefinicaoServicoNFe DefinicaoConsulta{
    "TNFeConsulta",
    "NFeConsultaProtocolo4",
    "/nfeConsultaNF",
    {QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"), QStringLiteral("nfeResultMsg")}};

// The document's protocol record as a protNFe element, in UTF-8 bytes as the stored XML holds them.
QString ProtocoloDoRegistro(TNFe& nfe)
{
    // The last conversion turns each UTF-8 byte into one character, so "ã" becomes the two
    // characters C3 and A3. This matches text taken from XMLOriginal() with fromLatin1.
    TNFeW escritor(nfe);
    escritor.Gerador().IniciarArquivo();
    escritor.GerarProtNFe();
    return QString::fromLatin1(escritor.Gerador().ArquivoFormatoXML.toUtf8());
}

} // namespace

TNFeConsulta::TNFeConsulta(TNvNFe& nfe, TNotasFiscais& notas) : TNFeWebService(nfe, DefinicaoConsulta), notas_(notas)
{
    TNFeConsulta::Clear();
}

void TNFeConsulta::SetNFeChave(const QString& valor)
{
    if (valor == chave_)
        return;
    // Everything but digits is dropped before the check, so a key written with spaces or dots is
    // accepted. On a refusal the former key stays.
    const QString digitos = ApenasDigitos(valor);
    if (!ChaveAcessoValida(digitos))
        throw ENvNFeException(u"Chave \"" + valor + QString::fromUtf8("\" inválida."));
    chave_ = digitos;
}

void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    Status = stNFeConsulta;
    Layout = LayNfeConsulta;
    ArqEnv = QStringLiteral("ped-sit");
    ArqResp = QStringLiteral("sit");
    versao.clear();
    verAplic.clear();
    XMotivo.clear();
    Protocolo.clear();
    RetNFeDFe.clear();
    DhRecbto = TDateTime();
    cStat = 0;
    TpAmb = WS().Ambiente;
    cUF = WS().UFCodigo();
    // The accessors dereference these three pointers, so they must never be null; the constructor
    // calls Clear for that reason too. A reference taken from protNFe() before a Clear is dead
    // after it.
    protNFe_ = std::make_unique<TProcNFe>();
    retCancNFe_ = std::make_unique<TRetCancNFe>();
    procEventoNFe_ = std::make_unique<TRetEventoNFeCollection>();
}

void TNFeConsulta::DefinirURL()
{
    const TdfModeloDF modelo = ModeloDoDocumento(chave_);
    cUF = CodigoUFDaChave(chave_);
    // The first loaded document decides the environment; the configured one serves only when none
    // is loaded.
    TpAmb = notas_.Count() > 0 ? notas_[0].NFe().Ide.tpAmb : WS().Ambiente;
    Layout = LayNfeConsulta;
    LerEndpoint(modelo, ChaveUF(CodigoUFParaSigla(cUF)), TpAmb, VersaoDFParaNumero(ConfNFe().Geral().VersaoDF));
}

void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe msg;
    msg.tpAmb = TpAmb;
    msg.chNFe = chave_;
    msg.Versao = VersaoServico;
    AplicarOpcoesGerador(msg.Gerador.Opcoes);
    msg.GerarXML();
    DadosMsg = msg.Gerador.ArquivoFormatoXML;
}

bool TNFeConsulta::TratarResposta()
{
    TRetConsSitNFe r;
    r.Leitor.SetArquivo(LerResposta());
    if (!r.LerXml())
        RespostaInvalida();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    XMotivo = r.xMotivo;
    cUF = r.cUF;
    Msg = XMotivo;
    // Set by a cancellation record or a cancellation event. It keeps the protNFe values further
    // down from replacing the cancellation's number, date and message.
    bool cancelada = false;
    if (r.retCancNFe.cStat > 0) {
        *retCancNFe_ = r.retCancNFe;
        cancelada = true;
        Protocolo = r.retCancNFe.nProt;
        DhRecbto = r.retCancNFe.dhRecbto;
        Msg = r.xMotivo;
    }
    TProcNFe& p = *protNFe_;
    const TProcNFe& lido = r.protNFe;
    p.tpAmb = lido.tpAmb;
    p.verAplic = lido.verAplic;
    p.chNFe = lido.chNFe;
    p.dhRecbto = lido.dhRecbto;
    p.nProt = lido.nProt;
    p.digVal = lido.digVal;
    p.cStat = lido.cStat;
    p.xMotivo = lido.xMotivo;
    p.Versao = lido.Versao;
    p.cMsg = lido.cMsg;
    p.xMsg = lido.xMsg;
    // The reply's reader has read every event already: its list is taken over.
    procEventoNFe_ = r.procEventoNFe ? std::move(r.procEventoNFe) : std::make_unique<TRetEventoNFeCollection>();
    // Events are read after retCancNFe and overwrite its values; among several cancellation events
    // the last in the list wins.
    for (int i = 0; i < procEventoNFe_->Count(); ++i) {
        TRetEventoNFe& evento = (*procEventoNFe_)[i].RetEventoNFe;
        for (int j = 0; j < evento.retEvento.Count(); ++j) {
            const TRetInfEvento& ret = evento.retEvento[j];
            if (ret.tpEvento == teCancelamento || ret.tpEvento == teCancSubst) {
                cancelada = true;
                Protocolo = ret.nProt;
                DhRecbto = ret.dhRegEvento;
                Msg = ret.xMotivo;
            }
        }
    }
    if (!cancelada && !lido.nProt.isEmpty()) {
        Protocolo = lido.nProt;
        DhRecbto = lido.dhRecbto;
        Msg = lido.xMotivo;
    }
    // Any other status leaves the loaded documents untouched, though the fields above are already
    // filled.
    const bool resultado = TNvNFe::CstatProcessado(cStat) || TNvNFe::CstatCancelada(cStat);
    if (!resultado)
        return false;
    const QStringList recebidos = ProtocolosRecebidos();
    for (int i = 0; i < notas_.Count(); ++i) {
        if (notas_[i].NumID() == chave_) {
            AtualizarDocumento(notas_[i], r, recebidos.isEmpty() ? QString() : recebidos.first());
            break;
        }
    }
    return resultado;
}

void TNFeConsulta::AtualizarDocumento(NotaFiscal& nota, const TRetConsSitNFe& r, const QString& protRecebido)
{
    const TProcNFe& p = *protNFe_;
    const bool cancelada = TNvNFe::CstatCancelada(cStat);
    const bool atualizarCancelado = ConfNFe().Geral().AtualizarXMLCancelado;
    // Received protocol text asks for an update, and a cancelled status withdraws it unless
    // AtualizarXMLCancelado is on.
    bool atualizar = !protRecebido.isEmpty();
    if (atualizar && cancelada && !atualizarCancelado)
        atualizar = false;
    // A protNFe with a processed status forces the update even where the option has just switched
    // it off. The document then takes the branch that copies that protocol, not the
    // cancellation's.
    if (!atualizar && TNvNFe::CstatProcessado(p.cStat))
        atualizar = true;
    ConferirDigest(nota, p.digVal, true);
    TProcNFe& proc = nota.NFe().procNFe;
    // Written even when nothing else is updated, so the record still shows the status of this
    // consult.
    proc.cStat = cStat;
    const QString versaoProt = p.Versao.isEmpty() ? VersaoServico : p.Versao;
    if (atualizar && cancelada && atualizarCancelado) {
        proc.tpAmb = r.tpAmb;
        proc.verAplic = r.verAplic;
        proc.chNFe = chave_;
        // TratarResposta has already put the cancellation's date and number into DhRecbto and
        // Protocolo when the reply carried one, so the record gets those beside the digest from
        // protNFe.
        proc.dhRecbto = DhRecbto;
        proc.nProt = Protocolo;
        proc.digVal = p.digVal;
        proc.Versao = p.Versao;
        proc.cStat = cStat;
        proc.xMotivo = XMotivo;
        // The signed NFe element stays byte for byte; only the protocol is
        // written anew from the updated record, so the signature still verifies.
        MontarNFeProc(nota, nota.XMLOriginal(), ProtocoloDoRegistro(nota.NFe()), versaoProt);
    } else if (atualizar) {
        CopiarProtocolo(
            nota,
            {p.tpAmb, p.verAplic, p.chNFe, p.dhRecbto.value(), p.nProt, p.digVal, p.cStat, p.xMotivo, p.cMsg, p.xMsg});
        proc.Versao = p.Versao;
        QString prot = protRecebido;
        prot.replace(u'\'', u'"');
        // Empty when the update was forced by the status alone. The element is then written from
        // the document's record, so CopiarProtocolo must have run before.
        if (prot.isEmpty())
            prot = ProtocoloDoRegistro(nota.NFe());
        MontarNFeProc(nota, nota.XMLOriginal(), prot, versaoProt);
    }

    RetNFeDFe.clear();
    const qsizetype ev = RetWS.indexOf(QLatin1String("<procEventoNFe"));
    if (ev >= 0) {
        // The events are cut from the raw reply up to its closing root tag; without that tag the
        // length -1 makes mid take the rest.
        const qsizetype fim = RetWS.indexOf(QLatin1String("</retConsSitNFe"), ev);
        const QString eventos = RetWS.mid(ev, fim < 0 ? -1 : fim - ev);
        const QString original = QString::fromLatin1(nota.XMLOriginal());
        const qsizetype abre = original.indexOf(QLatin1String("<nfeProc"));
        // Position just after the nfeProc start tag. No tag gives -1, and a tag without '>' gives
        // -1 + 1 = 0; both fail the test conteudo > 0 and leave the procNFe part empty.
        const qsizetype conteudo = abre < 0 ? -1 : original.indexOf(u'>', abre) + 1;
        const qsizetype fecha = original.lastIndexOf(QLatin1String("</nfeProc>"));
        const QString proc = conteudo > 0 && fecha > conteudo ? original.mid(conteudo, fecha - conteudo) : QString();
        RetNFeDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"") + versao
            + u"\">" + proc + u"</procNFe><procEventoNFe versao=\"" + versao + u"\">" + eventos
            + u"</procEventoNFe></NFeDFe>";
    }

    TArquivosConfNFe& arquivos = ConfNFe().Arquivos();
    // A document whose protocol was not renewed is not saved, and neither is the RetNFeDFe text
    // built above, which then exists only in memory.
    if (arquivos.Salvar && atualizar) {
        const QDateTime data = arquivos.EmissaoPathNFe ? nota.NFe().Ide.dEmi.toDateTime() : AgoraServicos();
        const QString pasta =
            arquivos.GetPathNFe(data, nota.NFe().Emit.CNPJCPF, nota.NFe().Emit.IE, nota.NFe().Ide.modelo);
        if (!RetNFeDFe.isEmpty())
            nfe_.Gravar(chave_ + QStringLiteral("-NFeDFe.xml"), RetNFeDFe, pasta);
        SalvarDocumento(nota);
    }
}

QString TNFeConsulta::ResumoRetorno()
{
    // The first arg call fills %1 to %9 and the second the two places left, %10 and %11, so the
    // order of the calls matters.
    return QString::fromUtf8("Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
                             "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
                             "Recebimento: %9 \r\nProtocolo: %10 \r\nDigest Value: %11 \r\n")
        .arg(versao, chave_, TipoAmbienteParaTexto(TpAmb), verAplic, QString::number(cStat), XMotivo, ObterSiglaUF(cUF),
             chave_, DataHoraResumo(DhRecbto.value(), false))
        .arg(Protocolo, protNFe_->digVal);
}

QString TNFeConsulta::PrefixoArquivo()
{
    return chave_;
}

} // namespace nvx::nfe
