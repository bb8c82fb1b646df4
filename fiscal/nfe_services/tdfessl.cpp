/*
 * Facade through which a component loads its certificate, signs and checks XML and sends requests.
 * The sources and the password are in conf_; the work goes to three replaceable providers, crypt_,
 * http_ and xmlSign_. Changing the source or the password drops the loaded certificate, and
 * CarregarCertificadoSeNecessario loads it again at the next use that needs it. XML text comes in
 * two forms, told apart by a UTF-8 declaration: one character per byte, or real characters; Bytes
 * turns both into UTF-8. A second send during a running one is refused through enviando_.
 */
#include "fiscal/nfe_services/tdfessl.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_services/acertarxmlassinado.h"
#include "fiscal/nfe_services/tdfehttpcurl.h"
#include "fiscal/nfe_services/tdfeopenssl.h"
#include "fiscal/nfe_services/tdfesslxmlsignxmlsec.h"

#include <QFile>

namespace nvx::nfe {

namespace {

QString DigitosCertificado(QString texto)
{
    texto.removeIf([](QChar c) { return !c.isDigit(); });
    return texto;
}

// Stores a changed value; true when the new value is a source (not empty).
template <class T>
bool Gravou(T& campo, const T& valor)
{
    // Emptying a source returns false, so the callers then keep the other sources and the loaded
    // certificate.
    if (valor == campo)
        return false;
    campo = valor;
    return !valor.isEmpty();
}

// The clear password wiped on every way out of the call that needed it.
struct SenhaApagada {
    QByteArray& senha;
    ~SenhaApagada() { senha.fill('\0'); }
};

QByteArray Bytes(const QString& xml)
{
    // With a UTF-8 declaration "ã" is already two characters, C3 and A3, and toLatin1 restores
    // those bytes; toUtf8 would encode them twice.
    return DeclaraUTF8(xml) ? xml.toLatin1() : xml.toUtf8();
}

void ExigirSchema(const QString& ArqSchema)
{
    if (ArqSchema.isEmpty())
        throw ENvDFeException(QString::fromUtf8("Arquivo de Schema não especificado"));
    if (!QFile::exists(ArqSchema))
        throw ENvDFeException(u"Arquivo \r\n" + ArqSchema + u"\r\nNão encontrado");
}

} // namespace

// Starts with the base providers, so the three pointers are filled before a library is chosen.
TDFeSSL::TDFeSSL()
    : crypt_(std::make_unique<TDFeSSLCryptClass>())
    , http_(std::make_unique<TDFeSSLHttpClass>(*this))
    , xmlSign_(std::make_unique<TDFeSSLXmlSignClass>())
{
}

TDFeSSL::~TDFeSSL()
{
    // The transport first: it waits for a transfer still running on its worker.
    http_.reset();
    *vivo_ = false;
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib valor)
{
    if (valor == cryptLib_)
        return;
    // The new provider starts without a certificate, but the sources in conf_ stay, so it is
    // loaded again on demand.
    crypt_->DescarregarCertificado();
    if (valor == cryNone)
        crypt_ = std::make_unique<TDFeSSLCryptClass>();
    else
        crypt_ = std::make_unique<TDFeOpenSSL>();
    cryptLib_ = valor;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib valor)
{
    if (valor == httpLib_)
        return;
    // Replacing http_ now would destroy the transport whose Enviar is still on the stack.
    if (enviando_)
        throw ENvDFeException(QString::fromUtf8("Já existe um envio em andamento"));
    if (valor == httpNone)
        http_ = std::make_unique<TDFeSSLHttpClass>(*this);
    else
        http_ = std::make_unique<TDFeHttpCurl>(*this);
    httpLib_ = valor;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib valor)
{
    if (valor == xmlSignLib_)
        return;
    if (valor == xsNone)
        xmlSign_ = std::make_unique<TDFeSSLXmlSignClass>();
    else
        xmlSign_ = std::make_unique<TDFeSSLXmlSignXmlSec>();
    xmlSignLib_ = valor;
}

void TDFeSSL::SetNumeroSerie(const QString& valor)
{
    if (valor == conf_.NumeroSerie())
        return;
    conf_.SetNumeroSerie(valor);
    // The stored text is tested, not the argument: a value made of blanks is stored as empty and
    // is then no source.
    if (!conf_.NumeroSerie().isEmpty())
        TrocarFonte(false, true, true, true);
}

void TDFeSSL::SetArquivoPFX(const QString& valor)
{
    if (Gravou(conf_.ArquivoPFX, valor))
        TrocarFonte(true, false, true, false);
}

void TDFeSSL::SetDadosPFX(const QByteArray& valor)
{
    if (Gravou(conf_.DadosPFX, valor))
        TrocarFonte(true, true, false, true);
}

void TDFeSSL::SetURLPFX(const QString& valor)
{
    if (Gravou(conf_.URLPFX, valor))
        TrocarFonte(true, false, true, false);
}

// A true argument clears that source. A serial or PFX data excludes the three others, while file
// and address clear just the serial and the data and may stand side by side. The unload makes the
// next use read the new source.
void TDFeSSL::TrocarFonte(bool numeroSerie, bool arquivo, bool dados, bool url)
{
    if (numeroSerie)
        conf_.SetNumeroSerie(QString());
    if (arquivo)
        conf_.ArquivoPFX.clear();
    if (dados)
        conf_.DadosPFX.clear();
    if (url)
        conf_.URLPFX.clear();
    DescarregarCertificado();
}

void TDFeSSL::SetSenha(const QByteArray& valor)
{
    QByteArray atual = conf_.Senha();
    const bool igual = atual == valor;
    atual.fill('\0');
    if (igual)
        return;
    conf_.SetSenha(valor);
    // A certificate opened with the former password is dropped, so the next load has to succeed
    // with the new one.
    DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore()
{
    QByteArray senha = conf_.Senha();
    const SenhaApagada apaga{senha};
    crypt_->LerCertificadosStore(senha);
}

// Does nothing once a certificate is loaded. Otherwise the sources are looked at in a fixed order:
// address, data, file, serial. The first one filled decides, and its failure is thrown rather than
// followed by a try of the next.
void TDFeSSL::CarregarCertificadoSeNecessario()
{
    if (crypt_->CertificadoLido())
        return;
    QByteArray senha = conf_.Senha();
    const SenhaApagada apaga{senha};
    if (!conf_.URLPFX.isEmpty()) {
        // Fetching a key pair from an address is never done: the A1 file is installed on the workstation.
        throw ENvDFeException(QString::fromUtf8("Certificado por URL (URLPFX) não é aceito; informe o arquivo do certificado"));
    }
    if (!conf_.DadosPFX.isEmpty()) {
        crypt_->CarregarCertificadoDeDadosPFX(conf_.DadosPFX, senha, QStringLiteral("DadosPFX"));
    } else if (!conf_.ArquivoPFX.isEmpty()) {
        QFile f(conf_.ArquivoPFX);
        if (!f.open(QIODevice::ReadOnly))
            throw ENvDFeException(QString::fromUtf8("Arquivo do certificado não encontrado: ") + conf_.ArquivoPFX);
        crypt_->CarregarCertificadoDeDadosPFX(f.readAll(), senha, conf_.ArquivoPFX);
    } else if (!conf_.NumeroSerie().isEmpty()) {
        crypt_->CarregarCertificadoDeNumeroSerie(conf_.NumeroSerie(), senha);
    } else {
        throw ENvDFeException(QString::fromUtf8("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    }
}

QDateTime TDFeSSL::CertDataVenc()
{
    // An empty serial stands for no certificate loaded yet; the load it starts may throw.
    if (DadosCertificado().NumeroSerie.isEmpty())
        CarregarCertificadoSeNecessario();
    return DadosCertificado().DataVenc;
}

QString TDFeSSL::CertCNPJ()
{
    if (DadosCertificado().NumeroSerie.isEmpty())
        CarregarCertificadoSeNecessario();
    return DadosCertificado().CNPJ;
}

// Compares the company roots, the first 8 of 14 digits: 12345678000195 and 12345678000276 pass as
// two establishments of one company. A document or certificate without a 14-digit number, such as
// one with a CPF, is not compared. The document's length is tested first, so a CPF document does
// not cause a certificate load.
void TDFeSSL::ValidarCNPJCertificado(const QString& cnpjDocumento)
{
    const QString documento = DigitosCertificado(cnpjDocumento);
    if (documento.size() != 14)
        return;
    const QString certificado = DigitosCertificado(CertCNPJ());
    if (certificado.size() != 14)
        return;
    if (!CNPJValido(documento))
        throw ENvDFeException(QString::fromUtf8("Erro CNPJ Documento: CNPJ inválido: ") + documento);
    if (documento.left(8) != certificado.left(8))
        throw ENvDFeException(QString::fromUtf8("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

QString TDFeSSL::Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
    const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
    const QString& IdAttr)
{
    // Taken before signing, because the signer's result may carry a different declaration or none;
    // the original one is put back below.
    const QString declaracao = DeclaraUTF8(ConteudoXML) ? DeclaracaoXML(ConteudoXML) : QString();
    CarregarCertificadoSeNecessario();
    const QByteArray bytes = xmlSign_->Assinar(Bytes(ConteudoXML), docElement, infElement, SignatureNode,
        SelectionNamespaces, IdSignature, IdAttr, SSLDgst, crypt_->Chave(), crypt_->Certificado());
    if (declaracao.isEmpty())
        return QString::fromUtf8(bytes); // no UTF-8 declaration: a text of characters, as it came
    QString assinado = QString::fromLatin1(bytes);
    const QString atual = DeclaracaoXML(assinado);
    // The signer's own declaration is cut off when it leads the text, so that two do not stand in
    // a row.
    if (atual.isEmpty() || !assinado.startsWith(atual))
        return declaracao + assinado;
    return declaracao + assinado.mid(atual.size());
}

bool TDFeSSL::Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro) const
{
    MsgErro.clear();
    ExigirSchema(ArqSchema);
    return xmlSign_->Validar(Bytes(ConteudoXML), ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& IdAttr) const
{
    return xmlSign_->VerificarAssinatura(Bytes(ConteudoXML), MsgErro, IdAttr);
}

// Takes the XML as bytes and passes them on as they are, without the conversion by Bytes.
TConferenciaXML TDFeSSL::ConferirSchemaEAssinatura(const QByteArray& xml, const QString& elemento, const QString& ns,
    const QString& ArqSchema, const QString& IdAttr) const
{
    ExigirSchema(ArqSchema);
    return xmlSign_->Conferir(xml, elemento, ns, ArqSchema, IdAttr);
}

QString TDFeSSL::Enviar(const QString& ConteudoXML, const QString& AURL, const QString& ASoapAction,
    const QString& AMimeType, const QString& AAuthorizationHeader)
{
    // Not a wait on a lock: the only other sender is a send further down this
    // thread's stack, below the nested event loop, which would never let go.
    if (enviando_)
        throw ENvDFeException(QString::fromUtf8("Já existe um envio em andamento"));
    if (UseCertificateHTTP)
        CarregarCertificadoSeNecessario();
    const QString tipo = AMimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : AMimeType;
    // This copy keeps the flag readable after the facade is gone; the destructor sets it to false.
    const std::shared_ptr<bool> vivo = vivo_;
    // Set after the certificate load, so a load that throws does not leave the facade marked as
    // busy.
    enviando_ = true;
    try {
        const QByteArray resposta = http_->Enviar(Bytes(ConteudoXML), AURL, ASoapAction, tipo, AAuthorizationHeader);
        enviando_ = false;
        // One character per byte: a UTF-8 answer is still undecoded here.
        return QString::fromLatin1(resposta);
    } catch (...) {
        // A facade destroyed during the wait is not touched again.
        if (*vivo)
            enviando_ = false;
        throw;
    }
}

} // namespace nvx::nfe
