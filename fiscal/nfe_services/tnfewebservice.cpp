/*
 * Gives the concrete services their common steps: finding the endpoint, taking the result out of
 * the SOAP reply, and putting protocols into documents. PrepararServico and EncerrarServico work
 * as a pair, the second restoring what the first saved. The endpoint lookup depends on Layout and
 * must come before DefinirServicoEAction, which only fills what the lookup left blank. LerResposta
 * leaves the raw result in RetWS, from which ProtocolosRecebidos later cuts the protocol texts.
 */
#include "fiscal/nfe_services/tnfewebservice.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/xmlutf8.h"

#include <QFile>
#include <QXmlStreamReader>

namespace nvx::nfe {

namespace {

// Marks where a tag name ends, so that a search for nfeResultMsg does not stop at nfeResultMsgZip,
// where the next character is Z.
bool FimDeNome(QChar c)
{
    return c == u'>' || c == u' ' || c == u'/' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The content of the first element `nome` (or `prefixo:nome`) of the text, trimmed; empty when absent.
QString ConteudoDoElemento(const QString& texto, const QString& nome)
{
    qsizetype de = 0;
    while ((de = texto.indexOf(nome, de, Qt::CaseInsensitive)) >= 0) {
        const qsizetype fimNome = de + nome.size();
        const bool prefixado = de > 0 && texto.at(de - 1) == u':';
        qsizetype abre = de - 1;
        // Walks back over the prefix to the opening bracket. For "<ns2:nfeResultMsg>" the full
        // name becomes "ns2:nfeResultMsg", and the closing tag must carry the same prefix.
        if (prefixado)
            while (abre >= 0 && texto.at(abre) != u'<' && !texto.at(abre).isSpace())
                --abre;
        // The name may also turn up in text, in an attribute or inside a longer name; the search
        // then goes on after it.
        if (abre < 0 || texto.at(abre) != u'<' || fimNome >= texto.size() || !FimDeNome(texto.at(fimNome))) {
            de = fimNome;
            continue;
        }
        const QString nomeCompleto = texto.mid(abre + 1, fimNome - abre - 1);
        const qsizetype fimTag = texto.indexOf(u'>', fimNome);
        // A self-closed element has no content, so the result is empty, as it is when the closing
        // tag is absent.
        if (fimTag < 0 || texto.at(fimTag - 1) == u'/')
            return QString();
        const qsizetype fecha = texto.indexOf(u"</" + nomeCompleto + u'>', fimTag, Qt::CaseInsensitive);
        if (fecha < 0)
            return QString();
        return texto.mid(fimTag + 1, fecha - fimTag - 1).trimmed();
    }
    return QString();
}

bool BemFormado(const QString& texto)
{
    // The text holds one byte per character, so toLatin1 gives the original bytes back for
    // decoding.
    QString corpo = DecodificarBytesXML(texto.toLatin1()).trimmed();
    // A declaration is not allowed after the <r> added below, so it is removed first. The added
    // root lets a result with several top-level elements pass.
    if (corpo.startsWith(QLatin1String("<?xml")))
        corpo = corpo.mid(corpo.indexOf(QLatin1String("?>")) + 2);
    QXmlStreamReader xml(QStringLiteral("<r>") + corpo + QStringLiteral("</r>"));
    // The result was cut from its envelope, and prefixes declared out there would otherwise count
    // as errors.
    xml.setNamespaceProcessing(false);
    // atEnd also turns true on an error, so malformed text ends the loop.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

} // namespace

QString DataHoraResumo(double dataHora, bool vazioSeZero)
{
    // Zero stands for "no date" and comes out blank only if the caller asks for that.
    if (dataHora == 0 && vazioSeZero)
        return QString();
    return TDateTime(dataHora).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

TNFeWebService::TNFeWebService(TNvNFe& nfe, const DefinicaoServicoNFe& definicao)
    : TDFeWebService(nfe, QString::fromLatin1(definicao.classe)), nfe_(nfe), definicao_(definicao)
{
}

TConfiguracoesNFe& TNFeWebService::ConfNFe()
{
    return nfe_.Configuracoes();
}

TWebServicesConf& TNFeWebService::WS()
{
    return nfe_.Configuracoes().WebServices();
}

void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    Status = stIdle;
    nfe_.SSL().UseCertificateHTTP = true;
}

TdfModeloDF TNFeWebService::ModeloDoDocumento(const QString& chave)
{
    // The model in the key wins over the configured one, which serves only for a key that gives
    // neither 55 nor 65.
    const QString modelo = ModeloDaChave(chave);
    if (modelo == u"55")
        return moNFe;
    if (modelo == u"65")
        return moNFCe;
    return ConfNFe().Geral().ModeloDF();
}

void TNFeWebService::PrepararServico()
{
    TDFeWebService::PrepararServico();
    // Both values are saved before the header is emptied for ve400, so that EncerrarServico can
    // put them back.
    sslAnterior_ = nfe_.SSL().SSLType;
    headerAnterior_ = HeaderElement;
    if (ConfNFe().Geral().VersaoDF == ve400)
        HeaderElement.clear();
    nfe_.SetStatus(Status);
}

void TNFeWebService::EncerrarServico()
{
    nfe_.SSL().SSLType = sslAnterior_;
    HeaderElement = headerAnterior_;
    nfe_.SetStatus(stIdle);
}

void TNFeWebService::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double versao = 0;
    nfe_.LerServicoDeParams(Layout, versao, SoapAction, Servico, URL);
    // Two decimals give the form used in the messages: 4 becomes "4.00".
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::LerEndpoint(TdfModeloDF modelo, const QString& uf, TdfTipoAmbiente ambiente, double versao)
{
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    // The qualified call selects the TNvDFe lookup, which takes model, state, environment and
    // version explicitly, unlike the one DefinirURL uses.
    nfe_.TNvDFe::LerServicoDeParams(ModeloDFParaPrefixo(modelo), uf, ambiente, LayOutParaServico(Layout), versao, URL,
                                    Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::LerEndpointDoLote(TNotasFiscais& notas, double versao, int& cUF)
{
    TdfModeloDF modelo = ConfNFe().Geral().ModeloDF();
    if (notas.Count() == 0) {
        cUF = WS().UFCodigo();
    } else {
        // The first document decides model, state and environment for the whole batch. An
        // environment unlike the configured one raises before an address is looked up.
        const TNFe& primeira = notas[0].NFe();
        modelo = primeira.Ide.modelo == 65 ? moNFCe : moNFe;
        cUF = primeira.Ide.cUF;
        if (primeira.Ide.tpAmb != WS().Ambiente)
            throw ENvNFeException(QString::fromUtf8("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                    "(Configuracoes.WebServices.Ambiente)"));
    }
    // A code with no known state gives an empty text, and the configured state is used instead.
    const QString uf = CodigoUFParaSigla(cUF);
    LerEndpoint(modelo, ChaveUF(uf.isEmpty() ? WS().UF() : uf), WS().Ambiente, versao);
}

double TNFeWebService::VersaoDoLote(TNotasFiscais& notas)
{
    // The first document's layout version applies to the batch; an empty list falls back on the
    // configured version.
    return notas.Count() > 0 ? notas[0].NFe().infNFe.Versao() : VersaoDFParaNumero(ConfNFe().Geral().VersaoDF);
}

QString TNFeWebService::ChaveUF(const QString& uf)
{
    // Under these two emission forms the endpoint is looked up under the contingency authority's
    // key, whatever the document's state.
    switch (ConfNFe().Geral().FormaEmissao) {
    case teSVCAN: return QStringLiteral("SVC-AN");
    case teSVCRS: return QStringLiteral("SVC-RS");
    default: return uf;
    }
}

void TNFeWebService::DefinirServicoEAction()
{
    // Values already read from the parameters win. The service name must be settled first because
    // the action is built from it.
    if (Servico.isEmpty())
        Servico = NamespaceWsdl() + QLatin1String(definicao_.wsdl);
    if (SoapAction.isEmpty())
        SoapAction = Servico + QLatin1String(definicao_.acao);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    if (VersaoServico.isEmpty())
        VersaoServico = nfe_.LerVersaoDeParams(Layout);
    return u"<versaoDados>" + VersaoServico + u"</versaoDados>";
}

QString TNFeWebService::LerResposta()
{
    RetWS.clear();
    // The first name with content wins, so the order in the service definition matters.
    for (const QString& nome : definicao_.resultados) {
        RetWS = ConteudoDoElemento(RetornoWS, nome);
        if (!RetWS.isEmpty())
            break;
    }
    ExigirRetorno();
    // RespostaInvalida always throws, so text that is not well formed never reaches the decoding
    // below.
    if (!BemFormado(RetWS))
        RespostaInvalida();
    return DecodificarResposta(RetWS);
}

void TNFeWebService::RespostaInvalida()
{
    throw ENvDFeException(QString::fromUtf8("Resposta do webservice inválida"));
}

QStringList TNFeWebService::ProtocolosRecebidos() const
{
    QStringList protocolos;
    qsizetype de = 0;
    const QString fecha = QStringLiteral("</protNFe>");
    while ((de = RetWS.indexOf(QLatin1String("<protNFe"), de)) >= 0) {
        const qsizetype fim = RetWS.indexOf(fecha, de);
        if (fim < 0)
            break;
        protocolos << RetWS.mid(de, fim + fecha.size() - de);
        // Continuing at the closing tag cannot find the same element again, as "</protNFe" does
        // not match "<protNFe". An element without its closing tag ends the search.
        de = fim;
    }
    return protocolos;
}

void TNFeWebService::ConferirDigest(NotaFiscal& nota, const QString& digVal, bool semCaixa)
{
    if (!ConfNFe().Geral().ValidarDigest || digVal.isEmpty())
        return;
    const QString doDocumento = nota.NFe().signature.DigestValue;
    // With semCaixa, a document without a digest passes and case is ignored. Without it, the
    // comparison is exact, and an empty digest in the document counts as a mismatch.
    if (semCaixa && doDocumento.isEmpty())
        return;
    const bool difere = semCaixa ? doDocumento.toUpper() != digVal.toUpper() : doDocumento != digVal;
    if (difere)
        throw ENvNFeException(u"DigestValue do documento " + nota.NumID() + QString::fromUtf8(" não confere."));
}

void TNFeWebService::CopiarProtocolo(NotaFiscal& nota, const Protocolo& p)
{
    TProcNFe& proc = nota.NFe().procNFe;
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.chNFe = p.chNFe;
    proc.dhRecbto = TDateTime(p.dhRecbto);
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
    proc.cMsg = p.cMsg;
    proc.xMsg = p.xMsg;
}

void TNFeWebService::MontarNFeProc(NotaFiscal& nota, const QByteArray& origem, const QString& protocolo,
                                   const QString& versao)
{
    TProcNFe proc;
    AplicarOpcoesGerador(proc.Gerador.Opcoes);
    const QString assinado = QString::fromLatin1(origem);
    const qsizetype inicio = assinado.indexOf(QLatin1String("<NFe"));
    // Whatever precedes the NFe element, such as an XML declaration, is dropped because the
    // element is placed inside another document.
    proc.XML_NFe = inicio < 0 ? assinado : assinado.mid(inicio);
    proc.XML_prot = protocolo;
    proc.Versao = versao;
    // If generation fails or yields nothing, the document keeps the XML it had.
    if (proc.GerarXML() && !proc.Gerador.ArquivoFormatoXML.isEmpty())
        nota.SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);
}

void TNFeWebService::SalvarDocumento(NotaFiscal& nota)
{
    const QString padrao = nota.CalcularNomeArquivoCompleto();
    // A document whose file exists under another name is written twice: over that file, and again
    // by GravarXML. If the existing file already bears the computed name, only the first write
    // happens.
    if (!nota.NomeArq().isEmpty() && QFile::exists(nota.NomeArq()))
        nfe_.Gravar(nota.NomeArq(), QString::fromLatin1(nota.XMLOriginal()));
    if (nota.NomeArq() != padrao)
        nota.GravarXML();
}

} // namespace nvx::nfe
