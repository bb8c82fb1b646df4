/*
 * Reads certificates and private keys from PKCS#12 bytes with OpenSSL and gives them out as
 * handles, PEM text and descriptive data. Loading and listing both go through Abrir, which parses
 * into a Pkcs12Aberto, and LerDados, which fills a TDadosCertificado. Loading moves certificate
 * and key out of that holder into certificado_ and chave_, which this object frees; listing leaves
 * them there and fills lista_ instead. Certificado() and Chave() lend pointers that end with the
 * next unload, which a new load performs too.
 */
#include "fiscal/nfe_services/tdfeopenssl.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/arquivoinstalacao.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace nvx::nfe {

namespace {

// ICP-Brasil identifiers in the subject alternative name: the first holds the company's CNPJ, the
// second a person's birth date in 8 digits followed by the CPF.
const char* const kOidCNPJ = "2.16.76.1.3.3";
const char* const kOidCPF = "2.16.76.1.3.1";

// What PKCS12_parse gives, freed (and the key cleansed by OpenSSL) on leaving.
struct Pkcs12Aberto {
    X509* certificado = nullptr;
    EVP_PKEY* chave = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    ~Pkcs12Aberto()
    {
        X509_free(certificado);
        EVP_PKEY_free(chave);
        sk_X509_pop_free(cadeia, X509_free);
    }
};

// Fills saida or throws a message that fits the cause, with origem naming the source. The key is
// not tested here; callers that need it check chave.
void Abrir(const QByteArray& pfx, const QByteArray& senha, const QString& origem, Pkcs12Aberto& saida)
{
    ERR_clear_error();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pfx.constData());
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, long(pfx.size())), &PKCS12_free);
    if (!p12) {
        ERR_clear_error();
        throw ENvDFeException(QString::fromUtf8("Certificado digital danificado ou não é um arquivo PKCS#12: ") + origem);
    }
    // A copy ending in zero for OpenSSL, wiped on every way out.
    std::string pass(senha.constData(), size_t(senha.size()));
    const bool ok = PKCS12_parse(p12.get(), pass.c_str(), &saida.chave, &saida.certificado, &saida.cadeia) == 1;
    // Read before PKCS12_verify_mac, which may add errors of its own to the queue.
    const bool cifraAntiga = !ok && ERR_GET_REASON(ERR_peek_last_error()) == ERR_R_UNSUPPORTED;
    // The MAC tells a wrong password from content that cannot be read. It is checked separately
    // after a failed parse, so that the user is not asked for another password when the cipher is
    // the cause.
    const bool macOk = ok || PKCS12_verify_mac(p12.get(), pass.c_str(), int(pass.size())) == 1;
    OPENSSL_cleanse(pass.data(), pass.size());
    ERR_clear_error();
    if (!macOk)
        throw ENvDFeException(QString::fromUtf8("Senha do certificado digital incorreta: ") + origem);
    // Weak ciphers (RC2-40 of old exports) stay disabled; the file can be exported again.
    if (cifraAntiga)
        throw ENvDFeException(QString::fromUtf8("O certificado digital usa uma cifra antiga não aceita; "
                                                "exporte-o novamente com criptografia AES ou 3DES: ") + origem);
    if (!ok)
        throw ENvDFeException(QString::fromUtf8("Não foi possível ler o certificado digital: ") + origem);
    if (!saida.certificado)
        throw ENvDFeException(QString::fromUtf8("Nenhum certificado encontrado em ") + origem);
}

// Two upper-case digits for each byte, leading zeros kept: 0x0A 0x1B gives 0A1B. A serial to be
// searched must be written in this form, as the comparison is by text.
QString Hex(const unsigned char* dados, int tamanho)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(dados), tamanho).toHex().toUpper());
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Copies the bytes, since BIO_get_mem_data points into memory that goes away with the BIO.
QByteArray ConteudoBio(BIO* bio)
{
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, qsizetype(n));
}

QString NomeX509(const X509_NAME* nome)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    // Short names, ", " between the parts and the reversed order give the form "CN=NAME:CNPJ,
    // OU=X, C=BR" that TDadosCertificado cuts up. Without ESC_MSB, accented letters stay UTF-8
    // bytes instead of backslash escapes, as fromUtf8 needs them.
    const unsigned long flags = XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DN_REV | XN_FLAG_FN_SN
        | (ASN1_STRFLGS_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    X509_NAME_print_ex(bio.get(), nome, 0, flags);
    return QString::fromUtf8(ConteudoBio(bio.get()));
}

// The ICP-Brasil other-name `oid` of the subject-alternative-name extension; empty without it.
QString OutroNome(X509* cert, const char* oid)
{
    std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> alvo(OBJ_txt2obj(oid, 1), &ASN1_OBJECT_free);
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    QString valor;
    for (int i = 0; nomes && i < sk_GENERAL_NAME_num(nomes) && valor.isEmpty(); ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
        if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, alvo.get()) != 0)
            continue;
        const ASN1_TYPE* v = g->d.otherName->value;
        // These three types do not keep their value as an ASN1_STRING in the union, so reading
        // asn1_string for them would follow a wrong pointer.
        if (v && v->type != V_ASN1_NULL && v->type != V_ASN1_BOOLEAN && v->type != V_ASN1_OBJECT) {
            const ASN1_STRING* s = v->value.asn1_string;
            valor = QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s));
        }
    }
    GENERAL_NAMES_free(nomes);
    return valor;
}

QDateTime FimDaValidade(const X509* cert)
{
    tm t{};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(cert), &t) != 1)
        return QDateTime();
    // A tm counts years from 1900 and months from 0: 125 and 11 mean December 2025. The end of
    // validity is stated in UTC.
    const QDateTime utc(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
        QTime(t.tm_hour, t.tm_min, t.tm_sec), Qt::UTC);
    return utc.toLocalTime();
}

// Clear also resets Tipo, so a caller that knows the type sets it afterwards.
void LerDados(X509* cert, TDadosCertificado& d)
{
    d.Clear();
    const ASN1_INTEGER* serie = X509_get0_serialNumber(cert);
    d.NumeroSerie = Hex(ASN1_STRING_get0_data(serie), ASN1_STRING_length(serie));
    unsigned char sha1[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    X509_digest(cert, EVP_sha1(), sha1, &n);
    d.ThumbPrint = Hex(sha1, int(n));
    d.SetSubjectName(NomeX509(X509_get_subject_name(cert)));
    // The extension is the fallback when the subject gave no valid number. In the CPF field,
    // mid(8, 11) skips the birth date: 0101198012345678909 gives 12345678909.
    if (d.CNPJ.isEmpty()) {
        const QString cnpj = OutroNome(cert, kOidCNPJ);
        d.CNPJ = cnpj.isEmpty() ? OutroNome(cert, kOidCPF).mid(8, 11) : cnpj.left(14);
    }
    d.DataVenc = FimDaValidade(cert);
    d.SetIssuerName(NomeX509(X509_get_issuer_name(cert)));
    unsigned char* der = nullptr;
    // With der null, i2d_X509 allocates the buffer itself, which is why OPENSSL_free releases it
    // below.
    const int tamanho = i2d_X509(cert, &der);
    if (tamanho > 0)
        d.DERBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(der), tamanho).toBase64());
    OPENSSL_free(der);
}

// The certificate and then its chain, as a TLS client sends them.
QByteArray PEMComCadeia(X509* cert, const STACK_OF(X509)* cadeia)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_X509(bio.get(), cert);
    for (int i = 0; cadeia && i < sk_X509_num(cadeia); ++i)
        PEM_write_bio_X509(bio.get(), sk_X509_value(cadeia, i));
    return ConteudoBio(bio.get());
}

QByteArray LerStore(QString& arquivo)
{
    arquivo = TDFeOpenSSL::ArquivoStore();
    if (arquivo.isEmpty())
        throw ENvDFeException(QString::fromUtf8("Arquivo de certificados não configurado (Certificado/Arquivo)"));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ENvDFeException(QString::fromUtf8("Arquivo de certificados não encontrado: ") + arquivo);
    return f.readAll();
}

} // namespace

TDFeOpenSSL::~TDFeOpenSSL()
{
    DescarregarCertificado();
}

QString TDFeOpenSSL::ArquivoStore()
{
    return ArquivoDaInstalacao(QStringLiteral("Certificado/Arquivo"));
}

// Unloading comes first, so a failed load leaves no certificate rather than the former one. The
// PEM is made while aberto still holds the certificate; the exchanges then take over ownership, so
// that its destructor frees neither certificate nor key.
void TDFeOpenSSL::CarregarCertificadoDeDadosPFX(const QByteArray& pfx, const QByteArray& senha, const QString& origem)
{
    DescarregarCertificado();
    Pkcs12Aberto aberto;
    Abrir(pfx, senha, origem, aberto);
    if (!aberto.chave)
        throw ENvDFeExceptionNoPrivateKey();
    cadeiaPem_ = PEMComCadeia(aberto.certificado, aberto.cadeia);
    certificado_ = std::exchange(aberto.certificado, nullptr);
    chave_ = std::exchange(aberto.chave, nullptr);
    LerDados(certificado_, dados_);
    dados_.Tipo = tpcA1;
}

void TDFeOpenSSL::CarregarCertificadoDeNumeroSerie(const QString& numeroSerie, const QByteArray& senha)
{
    QString arquivo;
    // A store that cannot be read throws before the unload, so a certificate loaded earlier stays.
    // A wrong password or an unknown serial throws after it and leaves none.
    const QByteArray store = LerStore(arquivo);
    DescarregarCertificado();
    {
        Pkcs12Aberto aberto;
        Abrir(store, senha, arquivo, aberto);
        TDadosCertificado d;
        LerDados(aberto.certificado, d);
        if (d.NumeroSerie == numeroSerie && aberto.chave) {
            cadeiaPem_ = PEMComCadeia(aberto.certificado, aberto.cadeia);
            certificado_ = std::exchange(aberto.certificado, nullptr);
            chave_ = std::exchange(aberto.chave, nullptr);
            dados_ = d;
            dados_.Tipo = tpcA1;
            return;
        }
        // Found, but only as a certificate of the chain: there is no key to sign with.
        for (int i = 0; aberto.cadeia && i < sk_X509_num(aberto.cadeia); ++i) {
            LerDados(sk_X509_value(aberto.cadeia, i), d);
            if (d.NumeroSerie == numeroSerie)
                throw ENvDFeExceptionNoPrivateKey();
        }
    }
    throw ENvDFeException(QString::fromUtf8("Certificado Série: \"%1\", não encontrado!").arg(numeroSerie));
}

void TDFeOpenSSL::LerCertificadosStore(const QByteArray& senha)
{
    // Emptied here too, so that an unreadable store does not leave the previous list standing.
    lista_.clear();
    QString arquivo;
    const QByteArray store = LerStore(arquivo);
    LerCertificadosDeDadosPFX(store, senha, arquivo);
}

// Lists the file's own certificate first and then its chain, without touching the loaded
// certificate. Tipo stays tpcDesconhecido in the listed entries.
void TDFeOpenSSL::LerCertificadosDeDadosPFX(const QByteArray& pfx, const QByteArray& senha, const QString& origem)
{
    lista_.clear();
    Pkcs12Aberto aberto;
    Abrir(pfx, senha, origem, aberto);
    lista_.emplace_back();
    LerDados(aberto.certificado, lista_.back());
    for (int i = 0; aberto.cadeia && i < sk_X509_num(aberto.cadeia); ++i) {
        lista_.emplace_back();
        LerDados(sk_X509_value(aberto.cadeia, i), lista_.back());
    }
}

// Exchanging with null allows repeated calls, such as a load after an unload or the destructor's
// call, because the free functions accept null.
void TDFeOpenSSL::DescarregarCertificado()
{
    EVP_PKEY_free(std::exchange(chave_, nullptr));
    X509_free(std::exchange(certificado_, nullptr));
    cadeiaPem_.clear();
    TDFeSSLCryptClass::DescarregarCertificado();
}

QByteArray TDFeOpenSSL::ChavePEM() const
{
    if (!chave_)
        throw ENvDFeException(QString::fromUtf8("Certificado digital não carregado"));
    // A secure-heap buffer: OpenSSL wipes it when freed.
    Bio bio(BIO_new(BIO_s_secmem()), &BIO_free);
    // No cipher and no password are passed, so the PEM comes out unencrypted, ready for the TLS
    // client.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), chave_, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw ENvDFeException(QString::fromUtf8("Falha ao obter a Chave Privada do Certificado"));
    return ConteudoBio(bio.get());
}

} // namespace nvx::nfe
