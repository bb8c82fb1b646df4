#include "fiscal/nfe_services/tdfessl.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/validadorxsd.h"
#include "fiscal/nfe_services/acertarxmlassinado.h"

#include <QFile>

namespace nvx::nfe {

namespace {

QString Digitos(QString texto)
{
    texto.removeIf([](QChar c) { return !c.isDigit(); });
    return texto;
}

// Stores a changed value; true when the new value is a source (not empty).
template <class T>
bool Gravou(T& campo, const T& valor)
{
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
    return DeclaraUTF8(xml) ? xml.toLatin1() : xml.toUtf8();
}

} // namespace

void TDFeSSL::SetNumeroSerie(const QString& valor)
{
    if (valor == conf_.NumeroSerie())
        return;
    conf_.SetNumeroSerie(valor);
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
    DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore()
{
    QByteArray senha = conf_.Senha();
    const SenhaApagada apaga{senha};
    provedor_.LerCertificadosStore(senha);
}

void TDFeSSL::CarregarCertificadoSeNecessario()
{
    if (provedor_.CertificadoLido())
        return;
    QByteArray senha = conf_.Senha();
    const SenhaApagada apaga{senha};
    if (!conf_.URLPFX.isEmpty()) {
        // Fetching a key pair from an address is never done: the A1 file is installed on the workstation.
        throw ENvDFeException(QString::fromUtf8("Certificado por URL (URLPFX) não é aceito; informe o arquivo do certificado"));
    }
    if (!conf_.DadosPFX.isEmpty()) {
        provedor_.CarregarCertificadoDeDadosPFX(conf_.DadosPFX, senha, QStringLiteral("DadosPFX"));
    } else if (!conf_.ArquivoPFX.isEmpty()) {
        QFile f(conf_.ArquivoPFX);
        if (!f.open(QIODevice::ReadOnly))
            throw ENvDFeException(QString::fromUtf8("Arquivo do certificado não encontrado: ") + conf_.ArquivoPFX);
        provedor_.CarregarCertificadoDeDadosPFX(f.readAll(), senha, conf_.ArquivoPFX);
    } else if (!conf_.NumeroSerie().isEmpty()) {
        provedor_.CarregarCertificadoDeNumeroSerie(conf_.NumeroSerie(), senha);
    } else {
        throw ENvDFeException(QString::fromUtf8("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    }
}

QDateTime TDFeSSL::CertDataVenc()
{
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

void TDFeSSL::ValidarCNPJCertificado(const QString& cnpjDocumento)
{
    const QString documento = Digitos(cnpjDocumento);
    if (documento.size() != 14)
        return;
    const QString certificado = Digitos(CertCNPJ());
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
    Q_UNUSED(infElement); // the element signed is the one whose Id the start tag of docElement carries
    const QString declaracao = DeclaraUTF8(ConteudoXML) ? DeclaracaoXML(ConteudoXML) : QString();
    CarregarCertificadoSeNecessario();
    const QByteArray bytes = assinador_.Assinar(Bytes(ConteudoXML), docElement, SignatureNode,
        SelectionNamespaces, IdSignature, IdAttr, SSLDgst, provedor_.Chave(), provedor_.Certificado());
    if (declaracao.isEmpty())
        return QString::fromUtf8(bytes); // no UTF-8 declaration: a text of characters, as it came
    QString assinado = QString::fromLatin1(bytes);
    const QString atual = DeclaracaoXML(assinado);
    if (atual.isEmpty() || !assinado.startsWith(atual))
        return declaracao + assinado;
    return declaracao + assinado.mid(atual.size());
}

bool TDFeSSL::Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro) const
{
    MsgErro.clear();
    if (ArqSchema.isEmpty())
        throw ENvDFeException(QString::fromUtf8("Arquivo de Schema não especificado"));
    if (!QFile::exists(ArqSchema))
        throw ENvDFeException(u"Arquivo \r\n" + ArqSchema + u"\r\nNão encontrado");
    QStringList erros;
    const bool ok = ValidarXSD(Bytes(ConteudoXML), ArqSchema, &erros);
    MsgErro = erros.join(QStringLiteral("\r\n"));
    return ok;
}

bool TDFeSSL::VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& IdAttr) const
{
    return assinador_.VerificarAssinatura(Bytes(ConteudoXML), MsgErro, IdAttr);
}

} // namespace nvx::nfe
