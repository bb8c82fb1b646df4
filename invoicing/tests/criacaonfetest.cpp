/*
 * Prepares an order and a configured fiscal component for each test, builds the document with
 * criar and checks it with confere. The certificate is made once for the whole suite, while the
 * component is new for each test. nota and confere both read item 0 of the component's list, so
 * criar must have run first.
 */
#include "criacaonfetest.h"
#include "conferenciaxml.h"

#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "invoicing/nfe_service/criacaonfe.h"

#include <QFile>

namespace nvx::invoicing::teste {

using namespace nvx::nfe;

void CriacaoNFeTest::SetUpTestSuite()
{
    certs = std::make_unique<CertificadosDeTeste>();
    pfx = certs->empresa();
}

void CriacaoNFeTest::TearDownTestSuite()
{
    certs.reset();
}

void CriacaoNFeTest::SetUp()
{
    // The base SetUp comes first because PreparaPedido works on dm_.
    SistemaTest::SetUp();
    ASSERT_TRUE(pasta_.isValid());
    PreparaPedido(*dm_);

    nfe_ = std::make_unique<TNvNFe>();
    TConfiguracoesNFe& conf = nfe_->Configuracoes();
    conf.Geral().SetModeloDF(moNFe);
    conf.Geral().SetFormatoAlerta(QStringLiteral("[ %TAGNIVEL%%TAG% ] %DESCRICAO% - %MSG%"));
    conf.Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
    conf.Arquivos().SetPathSalvar(pasta_.path());
    conf.Geral().SetSSLCryptLib(cryWinCrypt);
    conf.Geral().SetSSLHttpLib(httpWinHttp);
    conf.Geral().SetSSLXmlSignLib(xsMsXml);
    nfe_->SSL().SetArquivoPFX(pfx);
    nfe_->SSL().SetSenha(CertificadosDeTeste::senha);
}

void CriacaoNFeTest::TearDown()
{
    nfe_.reset();
    SistemaTest::TearDown();
}

void CriacaoNFeTest::configuraNFCe()
{
    nfe_->Configuracoes().Geral().SetIdCSC(QStringLiteral("1"));
    nfe_->Configuracoes().Geral().SetCSC(QStringLiteral("SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"));
    nfe_->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
}

QString CriacaoNFeTest::criar(const ArgumentosNFe& a)
{
    // Emptying the list makes the new document item 0 even when a test calls criar twice. The
    // model is also set on each call, so "NC" in one call does not carry over to the next.
    nfe_->NotasFiscais().Clear();
    nfe_->Configuracoes().Geral().SetModeloDF(a.TPNF == QLatin1String("NC") ? moNFCe : moNFe);
    CriacaoNFe c(*nfe_, *dm_);
    return c.CriarXML(a);
}

TNFe& CriacaoNFeTest::nota()
{
    return nfe_->NotasFiscais()[0].NFe();
}

QString CriacaoNFeTest::arquivo(const QString& caminho) const
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Stops at the first check that fails and prefixes its text with the tool's name. Signing precedes
// validation, and xmllint and xmlsec1 are both given the same signed bytes.
QString CriacaoNFeTest::confere()
{
    NotaFiscal& n = nfe_->NotasFiscais()[0];
    try {
        n.Assinar();
        n.Validar();
    } catch (const std::exception& e) {
        return QStringLiteral("componente: ") + QString::fromUtf8(e.what());
    }
    const QByteArray assinado = n.XMLAssinado();
    const QString caminho = pasta_.filePath(QStringLiteral("conferir.xml"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(assinado);
    // Closing flushes the data, which xmllint reads from another process.
    f.close();
    const QString esquema = XmllintSchema(caminho);
    if (!esquema.isEmpty())
        return QStringLiteral("xmllint: ") + esquema;
    const QString assinatura = certs->xmlsec1Verificar(assinado);
    if (!assinatura.isEmpty())
        return QStringLiteral("xmlsec1: ") + assinatura;
    // The check digit recomputed here, modulo 11 with weights 2..9 from the right.
    const QString chave = n.NumID();
    if (chave.length() != 44)
        return QStringLiteral("chave sem 44 dígitos: ") + chave;
    int soma = 0, peso = 2;
    // Starts at index 42 because index 43 is the check digit itself. The weight returns to 2 after
    // 9, so it repeats every eight digits.
    for (int i = 42; i >= 0; --i) {
        soma += chave[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // A remainder of 0 or 1 gives the digit 0, since 11 minus it would not fit in one digit. A sum
    // of 200 leaves 2 and gives 9; a sum of 198 leaves 0 and gives 0.
    const int dv = resto < 2 ? 0 : 11 - resto;
    if (chave[43].digitValue() != dv)
        return QStringLiteral("dígito da chave errado: ") + chave;
    return QString();
}

} // namespace nvx::invoicing::teste
