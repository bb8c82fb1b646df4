/*
 * Runs one web service call as a fixed chain of virtual steps that hand their results on through
 * the public string fields. Executar has the endpoint and DadosMsg filled in, wraps DadosMsg into
 * EnvelopeSoap, sends that through the owner's SSL facade into RetornoWS, and leaves
 * TratarResposta to interpret the reply. The steps that name the endpoint, the service, the
 * message and its data version, or read the reply, throw here until a service overrides them. Text
 * travels in two forms, as characters or as UTF-8 bytes held one per character, and the presence
 * of a signature decides which form is assumed.
 */
#include "fiscal/nfe_services/tdfewebservice.h"
#include "fiscal/nfe_services/componenteencerrado.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_services/tconfiguracoes.h"
#include "fiscal/nfe_services/tnvdfe.h"
#include "platform/ui/ui.h"

#include <exception>

namespace nvx::nfe {

namespace {

// The function-local static is built on first use and shared by the whole process, so a replaced
// clock stays in force until it is replaced again.
std::function<QDateTime()>& Relogio()
{
    static std::function<QDateTime()> relogio;
    return relogio;
}

// A plain text search: it also matches "<SignatureValue", but not a prefixed tag such as
// "<ds:Signature". Callers take a match to mean that the text already holds UTF-8 bytes, one per
// character.
bool TemAssinatura(const QString& texto)
{
    return texto.contains(QLatin1String("<signature"), Qt::CaseInsensitive);
}

QString CausaDe(const std::exception& e)
{
    // A component error carries its text as a QString and is taken as it is; the what() bytes of
    // other exceptions are read as UTF-8.
    if (const auto* dfe = dynamic_cast<const ENvDFeException*>(&e))
        return dfe->mensagem();
    return QString::fromUtf8(e.what());
}

// The text without a leading XML declaration.
QString SemDeclaracao(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!t.startsWith(QLatin1String("<?xml")))
        return texto;
    const qsizetype fim = t.indexOf(QLatin1String("?>"));
    // With `<?xml version="1.0"?><a/>`, fim is 19 and the text from 21 on, `<a/>`, is returned. An
    // unclosed declaration leaves the text unchanged.
    return fim < 0 ? texto : t.mid(fim + 2);
}

} // namespace

QDateTime AgoraServicos()
{
    return Relogio() ? Relogio()() : QDateTime::currentDateTime();
}

void SubstituirRelogioServicos(std::function<QDateTime()> relogio)
{
    Relogio() = std::move(relogio);
}

TDFeWebService::TDFeWebService(TNvDFe& owner, const QString& nomeClasse)
    : dono_(owner), conf_(owner.Configuracoes()), nomeClasse_(nomeClasse)
{
    // SoapVersion is written as the prefix of the envelope elements, so SoapEnvelopeAtributtes
    // must declare that same prefix; change the two together.
    SoapVersion = QStringLiteral("soap12");
    HeaderElement = QStringLiteral("nfeCabecMsg");
    BodyElement = QStringLiteral("nfeDadosMsg");
    SoapEnvelopeAtributtes = QStringLiteral(
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
    // Virtual dispatch does not reach a derived Clear during construction, so a service has to
    // initialise its own results itself.
    TDFeWebService::Clear();
}

void TDFeWebService::Clear()
{
    DadosMsg.clear();
    RetornoWS.clear();
    RetWS.clear();
    Msg.clear();
}

void TDFeWebService::AplicarOpcoesGerador(TGeradorOpcoes& opcoes)
{
    TGeralConf& geral = conf_.Geral();
    opcoes.FormatoAlerta = geral.FormatoAlerta();
    opcoes.RetirarAcentos = geral.RetirarAcentos;
    opcoes.RetirarEspacos = geral.RetirarEspacos;
    opcoes.IdentarXML = geral.IdentarXML;
    // The time zone goes to the object behind TimeZoneConfGlobal() and not into opcoes, so this
    // call has an effect beyond its argument.
    TimeZoneConfGlobal().Assign(conf_.WebServices().TimeZoneConf);
    opcoes.QuebraLinha = conf_.WebServices().QuebradeLinha;
}

bool TDFeWebService::Executar()
{
    RegistrarMensagem(u"Inicio " + nomeClasse_, false);
    PrepararServico();
    bool resultado = false;
    try {
        DefinirDadosMsg();
        MontarEnvelopeSoap();
        GravarArquivosEnvio();
        try {
            TransmitirEnvelope();
            // An error from TratarResposta is held back so that the summary is logged and the
            // reply saved first; it is then rethrown into the handler below.
            std::exception_ptr falha;
            try {
                resultado = TratarResposta();
            } catch (...) {
                falha = std::current_exception();
            }
            RegistrarMensagem(ResumoRetorno(), true);
            GravarArquivosRetorno();
            if (falha)
                std::rethrow_exception(falha);
        } catch (const EComponenteEncerrado&) {
            throw; // the component went during the send: nothing of it is touched
        } catch (const std::exception& e) {
            // LevantarErro may return when the owner's log hook handles the text. Executar then
            // carries on to EncerrarServico and reports false.
            resultado = false;
            // What came back is kept, also when the exchange itself failed.
            if (RetornoWS.isEmpty()) {
                // Latin-1 maps each received byte to one character, so the raw reply is kept
                // without decoding. A reply already in RetornoWS skips this block, which avoids
                // saving it a second time.
                RetornoWS = QString::fromLatin1(dono_.SSL().SSLHttpClass().DataResp);
                if (!RetornoWS.isEmpty())
                    GravarArquivosRetorno();
            }
            const QString causa = CausaDe(e);
            LevantarErro(TextoFalha(causa), causa);
        }
    } catch (const EComponenteEncerrado&) {
        // This has to come before the catch-all, which would call the virtual EncerrarServico on a
        // component that is gone.
        throw;
    } catch (...) {
        EncerrarServico();
        throw;
    }
    EncerrarServico();
    return resultado;
}

void TDFeWebService::RegistrarMensagem(const QString& texto, bool mostrar)
{
    if (texto.isEmpty())
        return;
    // The owner's log hook can set tratado to claim the message; otherwise a box appears if both
    // the caller and the Visualizar setting ask for it.
    bool tratado = false;
    dono_.FazerLog(texto, tratado);
    if (!tratado && mostrar && conf_.WebServices().Visualizar)
        ui::showMessage(texto);
}

void TDFeWebService::LevantarErro(const QString& texto, const QString& causa)
{
    dono_.GerarException(texto, causa);
}

void TDFeWebService::PrepararServico()
{
    Clear();
    DefinirURL();
    if (URL.isEmpty())
        LevantarErro(QString::fromUtf8("URL não definida para: ") + nomeClasse_);
    DefinirServicoEAction();
    if (Servico.isEmpty())
        LevantarErro(QString::fromUtf8("Servico não definido para: ") + nomeClasse_);
    if (SoapAction.isEmpty())
        LevantarErro(QString::fromUtf8("SoapAction não definido para: ") + nomeClasse_);
    // "*" is how a service asks for an empty action: it passes the check above and is cleared
    // here, while an action left unset raises.
    if (SoapAction == u"*")
        SoapAction.clear();
}

// Declared [[noreturn]], which is why the defaults below with a bool or QString result need no
// return statement.
void TDFeWebService::NaoImplementado(const char* operacao)
{
    throw ENvDFeException(QString::fromLatin1(operacao) + QString::fromUtf8(" não implementado para: ") + nomeClasse_);
}

void TDFeWebService::DefinirServicoEAction()
{
    NaoImplementado("DefinirServicoEAction");
}
void TDFeWebService::DefinirURL()
{
    NaoImplementado("DefinirURL");
}
void TDFeWebService::DefinirDadosMsg()
{
    NaoImplementado("DefinirDadosMsg");
}
bool TDFeWebService::TratarResposta()
{
    NaoImplementado("TratarResposta");
}
QString TDFeWebService::GerarVersaoDadosSoap()
{
    NaoImplementado("GerarVersaoDadosSoap");
}

void TDFeWebService::MontarEnvelopeSoap()
{
    const QString& s = SoapVersion;
    QString e = u'<' + s + u":Envelope " + SoapEnvelopeAtributtes + u'>';
    if (!HeaderElement.isEmpty())
        e += u'<' + s + u":Header><" + HeaderElement + u" xmlns=\"" + Servico + u"\">" + MontarCabecalhoSoap() + u"</"
            + HeaderElement + u"></" + s + u":Header>";
    // Servico is the namespace of both the header and the body element. The message loses its XML
    // declaration because XML allows one only at the very start of a document, not inside the
    // envelope.
    e += u'<' + s + u":Body><" + BodyElement + u" xmlns=\"" + Servico + u"\">" + SemDeclaracao(DadosMsg) + u"</"
        + BodyElement + u"></" + s + u":Body></" + s + u":Envelope>";
    EnvelopeSoap = e;
}

QString TDFeWebService::MontarCabecalhoSoap()
{
    return MontarUFSoap() + GerarVersaoDadosSoap();
}

QString TDFeWebService::MontarUFSoap()
{
    return u"<cUF>" + QString::number(conf_.WebServices().UFCodigo()) + u"</cUF>";
}

// Gives 14 digits, such as 20261217100000 for 10:00:00 on 17 December 2026. Request and reply ask
// for it separately, so their prefixes differ when the clock has moved on.
QString TDFeWebService::PrefixoArquivo()
{
    return AgoraServicos().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString TDFeWebService::NamespaceWsdl()
{
    return dono_.GetNameSpaceURI() + QStringLiteral("/wsdl/");
}

void TDFeWebService::Gravar(const QString& nome, const QString& texto, bool utf8)
{
    if (!texto.isEmpty())
        dono_.Gravar(nome, texto, QString(), utf8);
}

void TDFeWebService::GravarArquivosEnvio()
{
    if (ArqEnv.isEmpty())
        return;
    const QString nome = PrefixoArquivo() + u'-' + ArqEnv;
    if (conf_.Geral().Salvar)
        Gravar(nome + u".xml", DadosMsg, TemAssinatura(DadosMsg));
    if (conf_.WebServices().Salvar)
        Gravar(nome + u"-soap.xml", EnvelopeSoap, TemAssinatura(EnvelopeSoap));
}

void TDFeWebService::GravarArquivosRetorno()
{
    if (ArqResp.isEmpty())
        return;
    // The prefix is asked first: a service may change the reply's file name with it.
    const QString prefixo = PrefixoArquivo();
    const QString nome = prefixo + u'-' + ArqResp;
    if (conf_.Geral().Salvar)
        Gravar(nome + u".xml", RetWS, true);
    if (conf_.WebServices().Salvar)
        Gravar(nome + u"-soap.xml", RetornoWS, true);
}

void TDFeWebService::TransmitirEnvelope()
{
    RetWS.clear();
    RetornoWS.clear();
    TDFeSSL& ssl = dono_.SSL();
    // The expiry check runs when a serial number, PFX data or a PFX file is set; without one of
    // these the certificate date is not asked for.
    const bool temCertificado =
        !ssl.NumeroSerie().isEmpty() || !ssl.DadosPFX().isEmpty() || !ssl.ArquivoPFX().isEmpty();
    if (temCertificado && conf_.Certificados().VerificarValidade) {
        const QDateTime vencimento = ssl.CertDataVenc();
        if (AgoraServicos() > vencimento)
            throw ENvDFeException(QString::fromUtf8("Data de Validade do Certificado já expirou: ")
                                  + vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    }
    QString envelope = EnvelopeSoap;
    const bool declarado = envelope.left(50).contains(QLatin1String("encoding=\"utf-8\""), Qt::CaseInsensitive);
    // An empty MimeType counts as XML; other types go out unchanged. For an unsigned envelope the
    // conversion below turns "ç" into the two characters C3 and A7, which matches the declaration
    // then put in front.
    if ((MimeType.isEmpty() || MimeType.contains(QLatin1String("xml"), Qt::CaseInsensitive)) && !declarado) {
        // A signed envelope already holds the UTF-8 bytes of its signed parts: the
        // declaration tells the facade to send them as they are.
        if (!TemAssinatura(envelope))
            envelope = QString::fromLatin1(envelope.toUtf8());
        envelope.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
    RetornoWS = ssl.Enviar(envelope, URL, SoapAction, MimeType, AuthorizationHeader);
}

// Meant to be called once RetWS should have been filled from the reply. The raw reply, if there is
// one, is appended to the error so that its text is not lost.
void TDFeWebService::ExigirRetorno()
{
    if (!RetWS.isEmpty())
        return;
    QString texto = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!RetornoWS.isEmpty())
        texto += QStringLiteral("\r\n") + RetornoWS;
    throw ENvDFeException(texto);
}

// DadosMsg is assigned after signing succeeds, so a failed signature leaves its earlier content in
// place. textoFalha, when given, goes on a line before the cause.
void TDFeWebService::AssinarMensagem(const QString& xml, const QString& docElement, const QString& infElement,
                                     const QString& textoFalha)
{
    try {
        DadosMsg = dono_.SSL().Assinar(xml, docElement, infElement);
    } catch (const std::exception& e) {
        LevantarErro(textoFalha.isEmpty() ? CausaDe(e) : textoFalha + QStringLiteral("\r\n") + CausaDe(e));
    }
}

} // namespace nvx::nfe
