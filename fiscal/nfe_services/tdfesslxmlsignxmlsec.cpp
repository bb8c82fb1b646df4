#include "fiscal/nfe_services/tdfesslxmlsignxmlsec.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tsignature.h"
#include "fiscal/nfe_model/validadorxsd.h"
#include "fiscal/nfe_services/acertarxmlassinado.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <xmlsec/base64.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QRegularExpression>

#include <memory>
#include <mutex>

namespace nvx::nfe {

namespace {

const QString kNoPadrao = QStringLiteral(".//ds:Signature");
const QString kDeclaracaoDs = QStringLiteral("xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"");

using Documento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;
using Contexto = std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)>;

void IniciarXmlSec()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecOpenSSLAppInit(nullptr) < 0
            || xmlSecOpenSSLInit() < 0)
            throw ENvDFeException(QString::fromUtf8("Erro ao inicializar a biblioteca de assinatura XML"));
        // Failures come back as exceptions; nothing is printed on the console.
        xmlSecErrorsDefaultCallbackEnableOutput(0);
        // Digest and signature values on one line: the text is kept without line breaks.
        xmlSecBase64SetDefaultLineSize(0);
    });
}

// Parsed without network access, DTD or entity expansion; white space kept.
Documento Ler(const QByteArray& xml)
{
    return Documento(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET),
        &xmlFreeDoc);
}

// Every attribute named `idAttr` becomes an XML ID, so that "#Id" references resolve.
void RegistrarIds(xmlNodePtr no, const xmlChar* idAttr)
{
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        if (xmlAttrPtr a = xmlHasProp(no, idAttr)) {
            xmlChar* valor = xmlNodeListGetString(no->doc, a->children, 1);
            if (valor && !xmlGetID(no->doc, valor))
                xmlAddID(nullptr, no->doc, valor, a);
            xmlFree(valor);
        }
        RegistrarIds(no->children, idAttr);
    }
}

QByteArray IdAttrOuPadrao(const QString& IdAttr)
{
    return IdAttr.isEmpty() ? QByteArrayLiteral("Id") : IdAttr.toUtf8();
}

// The first node `caminho` selects, with the prefixes declared in `namespaces`.
xmlNodePtr Selecionar(xmlDocPtr doc, const QString& caminho, const QString& namespaces)
{
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc), &xmlXPathFreeContext);
    ctx->node = reinterpret_cast<xmlNodePtr>(doc);
    static const QRegularExpression declaracao(QStringLiteral("xmlns:([\\w.-]+)\\s*=\\s*[\"']([^\"']*)[\"']"));
    for (auto it = declaracao.globalMatch(namespaces); it.hasNext();) {
        const auto m = it.next();
        xmlXPathRegisterNs(ctx.get(), BAD_CAST m.captured(1).toUtf8().constData(), BAD_CAST m.captured(2).toUtf8().constData());
    }
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> r(
        xmlXPathEvalExpression(BAD_CAST caminho.toUtf8().constData(), ctx.get()), &xmlXPathFreeObject);
    if (!r || !r->nodesetval || r->nodesetval->nodeNr == 0)
        return nullptr;
    return r->nodesetval->nodeTab[0];
}

// An xmlsec key over `chave` (shared: the key stays owned by the certificate provider).
xmlSecKeyPtr ChaveXmlSec(EVP_PKEY* chave)
{
    EVP_PKEY_up_ref(chave);
    xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(chave);
    if (!dados) {
        EVP_PKEY_free(chave);
        return nullptr;
    }
    xmlSecKeyPtr key = xmlSecKeyCreate();
    if (!key || xmlSecKeySetValue(key, dados) < 0) {
        xmlSecKeyDataDestroy(dados);
        if (key)
            xmlSecKeyDestroy(key);
        return nullptr;
    }
    return key;
}

QByteArray Serializar(xmlDocPtr doc)
{
    xmlChar* saida = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc, &saida, &tamanho, "UTF-8");
    QByteArray r(reinterpret_cast<const char*>(saida), tamanho);
    xmlFree(saida);
    return r;
}

QString DERBase64(X509* cert)
{
    unsigned char* der = nullptr;
    const int n = i2d_X509(cert, &der);
    const QString r = n > 0 ? QString::fromLatin1(QByteArray(reinterpret_cast<char*>(der), n).toBase64()) : QString();
    OPENSSL_free(der);
    return r;
}

// An empty KeyInfo (which the serialiser would write as one empty tag) gets the certificate.
void ComCertificado(xmlNodePtr assinatura, const QString& der)
{
    xmlNodePtr info = xmlSecFindChild(assinatura, xmlSecNodeKeyInfo, xmlSecDSigNs);
    if (!info || xmlSecGetNextElementNode(info->children))
        return;
    xmlNodePtr dados = xmlSecAddChild(info, xmlSecNodeX509Data, xmlSecDSigNs);
    xmlNodePtr cert = dados ? xmlSecAddChild(dados, xmlSecNodeX509Certificate, xmlSecDSigNs) : nullptr;
    if (cert)
        xmlNodeSetContent(cert, BAD_CAST der.toLatin1().constData());
}

// The template inserted before the closing tag of the `docElement` that holds the
// signed element, referring to that element's Id: the start tag of `infElement`
// when given (an event's infEvento, a voiding's infInut), else of `docElement`.
QByteArray InserirModeloAssinatura(const QByteArray& xml, const QString& docElement, const QString& infElement,
    const QString& IdSignature, const QString& IdAttr, TSSLDgst digest)
{
    const QString texto = QString::fromUtf8(xml);
    const QString assinado = infElement.isEmpty() ? docElement : infElement;
    const QString id = ExtrairURI(texto, assinado, IdAttr);
    const QString fecha = u"</" + docElement + u'>';
    const qsizetype inicio = infElement.isEmpty() ? -1 : texto.indexOf(u'<' + infElement);
    const qsizetype p = inicio < 0 ? texto.lastIndexOf(fecha) : texto.indexOf(fecha, inicio);
    if (p < 0)
        throw ENvDFeException(QString::fromUtf8("Não encontrei final do elemento: ") + fecha);
    QString r = texto;
    r.insert(p, MontarModeloAssinatura(id, false, IdSignature, digest));
    return r.toUtf8();
}

// The public key of a certificate in DER; null when it is none. The key of the last
// certificate met is kept, compared by its bytes: the documents of one issuer carry
// one certificate, parsed once for all of them. The key is only read by the checks,
// so one copy serves every thread.
std::shared_ptr<EVP_PKEY> ChavePublicaDoCertificado(const QByteArray& der)
{
    static std::mutex guarda;
    static QByteArray ultimoDer;
    static std::shared_ptr<EVP_PKEY> ultimaChave;
    {
        const std::lock_guard<std::mutex> trava(guarda);
        if (ultimaChave && der == ultimoDer)
            return ultimaChave;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<X509, decltype(&X509_free)> x509(d2i_X509(nullptr, &p, long(der.size())), &X509_free);
    std::shared_ptr<EVP_PKEY> chave(x509 ? X509_get_pubkey(x509.get()) : nullptr, &EVP_PKEY_free);
    if (!chave)
        return nullptr;
    const std::lock_guard<std::mutex> trava(guarda);
    ultimoDer = der;
    ultimaChave = chave;
    return chave;
}

// The signature of a parsed document, checked against the certificate its KeyInfo carries.
bool VerificarAssinaturaLida(xmlDocPtr doc, QString& msgErro, const QString& IdAttr)
{
    msgErro.clear();
    RegistrarIds(xmlDocGetRootElement(doc), BAD_CAST IdAttrOuPadrao(IdAttr).constData());
    xmlNodePtr assinatura = xmlSecFindNode(xmlDocGetRootElement(doc), xmlSecNodeSignature, xmlSecDSigNs);
    xmlNodePtr cert = assinatura ? xmlSecFindNode(assinatura, xmlSecNodeX509Certificate, xmlSecDSigNs) : nullptr;
    if (!cert) {
        msgErro = QString::fromUtf8("Assinatura ou certificado não encontrado no XML");
        return false;
    }
    xmlChar* conteudo = xmlNodeGetContent(cert);
    const QByteArray der = QByteArray::fromBase64(QByteArray(reinterpret_cast<const char*>(conteudo)));
    xmlFree(conteudo);
    const std::shared_ptr<EVP_PKEY> publica = ChavePublicaDoCertificado(der);
    Contexto ctx(xmlSecDSigCtxCreate(nullptr), &xmlSecDSigCtxDestroy);
    if (!publica || !ctx || !(ctx->signKey = ChaveXmlSec(publica.get()))) {
        msgErro = QString::fromUtf8("Certificado da assinatura inválido");
        return false;
    }
    if (xmlSecDSigCtxVerify(ctx.get(), assinatura) < 0 || ctx->status != xmlSecDSigStatusSucceeded) {
        msgErro = QString::fromUtf8("Assinatura inválida");
        return false;
    }
    return true;
}

// The first element, in document order from `no`, of that local name and namespace.
xmlNodePtr PrimeiroElemento(xmlNodePtr no, const QByteArray& nome, const QByteArray& ns)
{
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(no->name, BAD_CAST nome.constData()) && no->ns
            && xmlStrEqual(no->ns->href, BAD_CAST ns.constData()))
            return no;
        if (xmlNodePtr achado = PrimeiroElemento(no->children, nome, ns))
            return achado;
    }
    return nullptr;
}

} // namespace

TDFeSSLXmlSignXmlSec::TDFeSSLXmlSignXmlSec()
{
    IniciarXmlSec();
}

QByteArray TDFeSSLXmlSignXmlSec::Assinar(const QByteArray& xml, const QString& docElement,
    const QString& infElement, const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
    const QString& IdAttr, TSSLDgst digest, EVP_PKEY* chave, X509* certificado) const
{
    const QString no = SignatureNode.isEmpty() ? kNoPadrao : SignatureNode;
    QString namespaces = SelectionNamespaces.trimmed();
    if (!namespaces.startsWith(kDeclaracaoDs))
        namespaces = kDeclaracaoDs + (namespaces.isEmpty() ? QString() : u' ' + namespaces);

    // Line breaks go before the digest is taken, so the signed text is the one kept.
    QByteArray texto = xml;
    texto.replace('\r', QByteArray()).replace('\n', QByteArray());
    if (!XmlAssinadoBytes(texto) || no != kNoPadrao)
        texto = InserirModeloAssinatura(texto, docElement, infElement, IdSignature, IdAttr, digest);

    Documento doc = Ler(texto);
    if (!doc)
        throw ENvDFeException(u"Não foi possível carregar XML\r\n" + QString::fromUtf8(texto));
    RegistrarIds(xmlDocGetRootElement(doc.get()), BAD_CAST IdAttrOuPadrao(IdAttr).constData());
    xmlNodePtr assinatura = Selecionar(doc.get(), no, namespaces);
    if (!assinatura)
        throw ENvDFeException(QString::fromUtf8("Erro ao encontrar nó para Assinatura"));
    if (!chave)
        throw ENvDFeException(QString::fromUtf8("Falha ao obter a Chave Privada do Certificado para Assinatura."));

    Contexto ctx(xmlSecDSigCtxCreate(nullptr), &xmlSecDSigCtxDestroy);
    if (!ctx)
        throw ENvDFeException(QString::fromUtf8("Erro ao criar Elemento para Assinatura"));
    ctx->signKey = ChaveXmlSec(chave);
    if (!ctx->signKey)
        throw ENvDFeException(QString::fromUtf8("Falha ao obter a Chave Privada do Certificado para Assinatura."));
    if (xmlSecDSigCtxSign(ctx.get(), assinatura) < 0)
        throw ENvDFeException(QString::fromUtf8("Assinatura Falhou."));
    const QString der = DERBase64(certificado);
    ComCertificado(assinatura, der);
    QString serializado = QString::fromUtf8(Serializar(doc.get()));
    // The serialiser always writes a declaration; a text that had none gets none back
    // (a signed document without one is the one put into a sending batch).
    if (!texto.trimmed().startsWith("<?"))
        serializado.remove(0, DeclaracaoXML(serializado).size());
    const QString assinado = AcertarXMLAssinado(serializado, der);
    return assinado.toUtf8();
}

bool TDFeSSLXmlSignXmlSec::Validar(const QByteArray& xml, const QString& ArqSchema, QString& MsgErro) const
{
    QStringList erros;
    const bool ok = ValidarXSD(xml, ArqSchema, &erros);
    MsgErro = erros.join(QStringLiteral("\r\n"));
    return ok;
}

bool TDFeSSLXmlSignXmlSec::VerificarAssinatura(const QByteArray& xml, QString& msgErro, const QString& IdAttr) const
{
    msgErro.clear();
    Documento doc = Ler(xml);
    if (!doc) {
        msgErro = QString::fromUtf8("Não foi possível carregar XML");
        return false;
    }
    return VerificarAssinaturaLida(doc.get(), msgErro, IdAttr);
}

TConferenciaXML TDFeSSLXmlSignXmlSec::Conferir(const QByteArray& xml, const QString& elemento, const QString& ns,
    const QString& ArqSchema, const QString& IdAttr) const
{
    TConferenciaXML r;
    Documento doc = Ler(xml);
    if (!doc) {
        r.erroSchema = QString::fromUtf8("Documento XML mal formado");
        r.erroAssinatura = QString::fromUtf8("Não foi possível carregar XML");
        return r;
    }
    // The schema first: the signature check registers the Ids, which the schema's ID
    // type would otherwise register itself; either way each is registered once.
    if (xmlNodePtr no = PrimeiroElemento(xmlDocGetRootElement(doc.get()), elemento.toUtf8(), ns.toUtf8())) {
        QStringList erros;
        r.schemaValido = ValidarElementoXSD(no, ArqSchema, &erros);
        r.erroSchema = erros.join(QStringLiteral("\r\n"));
    } else {
        r.erroSchema = elemento + QString::fromUtf8(" não encontrada no XML");
    }
    r.assinaturaValida = VerificarAssinaturaLida(doc.get(), r.erroAssinatura, IdAttr);
    return r;
}

} // namespace nvx::nfe
