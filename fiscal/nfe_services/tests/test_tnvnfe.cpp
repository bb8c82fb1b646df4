// Tests of the NF-e component's own services: the NFC-e QR code of both
// versions and its refusal without a CSC, the consult address, the contingency
// key, the endpoint view of the NF-e and the link with the document printer.
#include "fiscal/nfe_model/envdfeexception.h"
#include "mensagemerro.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

using namespace nvx;
using namespace nvx::nfe;

namespace {

const QString CSC = QStringLiteral("SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES");
const QString Chave = QStringLiteral("28170800156225000131650110000151341562040824");
const TDateTime Emissao = TDateTime::fromParts(2017, 8, 5, 10, 20, 30);

Currency R(double v)
{
    return Currency::fromDouble(v);
}

class ComponenteNFCe : public ::testing::Test {
protected:
    void SetUp() override
    {
        nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
        nfe.Configuracoes().Geral().SetIdCSC(QStringLiteral("1"));
        nfe.Configuracoes().Geral().SetCSC(CSC);
        nfe.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
        nfe.OnGerarLog = [this](const QString& m, bool&) { log += m; };
    }
    QString QR(int uf, const QString& chave, const QString& dest = QString(), double versao = 4.00)
    {
        return nfe.GetURLQRCode(uf, taProducao, chave, dest, Emissao, R(12.5), R(2.25), QStringLiteral("abc="), versao);
    }

    TNvNFe nfe;
    QString log;
};

TEST_F(ComponenteNFCe, QRCodeVersao2)
{
    // The authority's published example.
    const QString qr = QR(28, Chave);
    EXPECT_EQ(qr, QStringLiteral("http://www.nfce.se.gov.br/nfce/qrcode?p=") + Chave
                      + QStringLiteral("|2|1|1|DC6AE2C2B9A992BE59679AC365E29922DE6B7511"));
    // Off-line (emission type 9 in the key): day, total and digest before the token.
    QString offline = Chave;
    offline[34] = u'9';
    EXPECT_EQ(QR(28, offline), QStringLiteral("http://www.nfce.se.gov.br/nfce/qrcode?p=") + offline
                                   + QStringLiteral("|2|1|05|12.50|6162633D|1|953F528E33E69222BE9A48C3D156B95322E86A7B"));

    // A base that already carries "?p=" gets no second one.
    TNvNFe proprio;
    proprio.Configuracoes().Geral().SetCSC(CSC);
    proprio.Configuracoes().WebServices().Params = QStringList{
        QStringLiteral("[NFCe_SE_P]"), QStringLiteral("URL-QRCode=https://qr.example/nfce?p=")};
    EXPECT_EQ(proprio.GetURLQRCode(28, taProducao, Chave, QString(), Emissao, R(1), R(0), QString(), 4.00),
              QStringLiteral("https://qr.example/nfce?p=") + Chave + QStringLiteral("|2|1|0|")
                  + QString::fromLatin1(QCryptographicHash::hash((Chave + u"|2|1|0" + CSC).toLatin1(),
                                                                 QCryptographicHash::Sha1)
                                            .toHex()
                                            .toUpper()));
    EXPECT_FALSE(qr.contains(CSC));
    EXPECT_FALSE(log.contains(CSC));
}

TEST_F(ComponenteNFCe, QRCodeVersao1)
{
    nfe.Configuracoes().Geral().VersaoQRCode = veqr100;
    const QString chaveSP = QStringLiteral("35170800156225000131650110000151341562040820");
    const QString qr = QR(35, chaveSP, QStringLiteral(" 12345678909 "));
    const qsizetype dh = qr.indexOf(QStringLiteral("&dhEmi=")) + 7;
    const QString dhEmiHex = qr.mid(dh, qr.indexOf(u'&', dh) - dh);
    // "2017-08-05T10:20:30" followed by the zone offset, as hexadecimal in small letters for SP.
    EXPECT_TRUE(dhEmiHex.startsWith(QStringLiteral("323031372d30382d30355431303a32303a3330"))) << dhEmiHex.toStdString();
    EXPECT_EQ(dhEmiHex.size(), 50);
    const QString parametros = QStringLiteral("chNFe=") + chaveSP + QStringLiteral("&nVersao=100&tpAmb=1&cDest=12345678909&dhEmi=")
                               + dhEmiHex + QStringLiteral("&vNF=12.50&vICMS=2.25&digVal=6162633d&cIdToken=000001");
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((parametros + CSC).toLatin1(), QCryptographicHash::Sha1).toHex().toUpper());
    EXPECT_EQ(qr, QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?") + parametros + QStringLiteral("&cHashQRCode=") + hash);

    // Capitals for RJ; no cDest without a recipient; a layout before 4.00 takes version 1 whatever the setting.
    nfe.Configuracoes().Geral().VersaoQRCode = veqr200;
    const QString rj = QR(33, Chave, QString(), 3.10);
    EXPECT_TRUE(rj.contains(QStringLiteral("&digVal=6162633D&cIdToken=000001&cHashQRCode="))) << rj.toStdString();
    EXPECT_TRUE(rj.contains(QStringLiteral("&tpAmb=1&dhEmi=3230"))) << rj.toStdString();
}

TEST_F(ComponenteNFCe, QRCodeSemCSCRecusadoEConsulta)
{
    nfe.Configuracoes().Geral().SetCSC(QString());
    EXPECT_EQ(MensagemDeErro([&] { QR(28, Chave); }),
              QString::fromUtf8("CSC do contribuinte não informado para o QR-Code da NFC-e"));

    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, taHomologacao, 4.00),
              QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"));
    // A code of no state names no section.
    EXPECT_TRUE(MensagemDeErro([&] { nfe.GetURLConsultaNFCe(99, taProducao, 4.00); }).startsWith(QString::fromUtf8("UF não pode ser vazia")));
}

TEST_F(ComponenteNFCe, ServicosDaNFe)
{
    EXPECT_EQ(nfe.GetNomeModeloDFe(), QStringLiteral("NFCe"));
    EXPECT_EQ(nfe.SSL().NameSpaceURI, QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    nfe.Configuracoes().Geral().SetModeloDF(moNFe);
    double versao = 0;
    QString soap, servico, url;
    nfe.LerServicoDeParams(LayNfeStatusServico, versao, soap, servico, url);
    EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
    EXPECT_EQ(versao, 4.00);
    EXPECT_EQ(nfe.LerVersaoDeParams(LayNfeAutorizacao), QStringLiteral("4.00"));
    // A document in SVC-AN contingency goes to the national virtual authority.
    nfe.Configuracoes().Geral().FormaEmissao = teSVCAN;
    nfe.LerServicoDeParams(LayNfeStatusServico, versao, soap, servico, url);
    EXPECT_TRUE(url.contains(QStringLiteral("sefazvirtual.fazenda.gov.br"))) << url.toStdString();

    EXPECT_TRUE(nfe.GerarNomeArqSchema(LayNfeAutorizacao, 4.00).endsWith(QStringLiteral("/nfe_v4.00.xsd")));
    EXPECT_TRUE(nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 1.00).endsWith(QStringLiteral("/e110140NFe_v1.00.xsd")));
    EXPECT_TRUE(nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 0).isEmpty());

    EXPECT_TRUE(TNvNFe::EhAutorizacao(ve400, moNFe, 35));
    EXPECT_TRUE(TNvNFe::EhAutorizacao(ve310, moNFCe, 35));
    EXPECT_FALSE(TNvNFe::EhAutorizacao(ve310, moNFCe, 13));
    EXPECT_FALSE(TNvNFe::EhAutorizacao(ve200, moNFe, 35));
    EXPECT_TRUE(TNvNFe::CstatConfirmada(150) && TNvNFe::CstatProcessado(302) && !TNvNFe::CstatConfirmada(101));
    EXPECT_TRUE(TNvNFe::CstatCancelada(155) && !TNvNFe::CstatCancelada(100));

    // The hook hears each change of status once.
    int mudancas = 0;
    nfe.OnStatusChange = [&](TNvNFe& c) { mudancas += c.Status() == stNFeStatusServico ? 1 : 10; };
    nfe.SetStatus(stNFeStatusServico);
    nfe.SetStatus(stNFeStatusServico);
    EXPECT_EQ(mudancas, 1);
}

struct CasoContingencia {
    const char* uf;
    TdfTipoNFe tpNF;
    TdfTipoEmissao tpEmis;
    double vNF, vICMS, vST;
    const char* chave;
};

TEST(ChaveContingencia, Casos)
{
    const CasoContingencia casos[] = {
        // Outgoing: the recipient's state; a half of a hundredth goes to the even neighbour (123456).
        {"SP", tnSaida, teContingencia, 1234.565, 10, 0, "352112223330001810000000012345612075"},
        // Incoming: the issuer's state; an emission type outside contingency writes 0.
        {"SP", tnEntrada, teNormal, 1, 0, 3, "410112223330001810000000000010021072"},
        // Abroad: "99" and fourteen zeros; 1234.575 rounds up to the even 123458.
        {"EX", tnSaida, teNormal, 1234.575, 0, 0, "990000000000000000000000012345822079"},
        // A weighted sum leaving 0 gives the check digit 0.
        {"EX", tnSaida, teNormal, 1.03, 0, 0, "990000000000000000000000000010322070"},
    };
    for (const CasoContingencia& c : casos) {
        TNFe nfe;
        nfe.Dest.EnderDest.UF = QString::fromLatin1(c.uf);
        nfe.Dest.EnderDest.cMun = 3550308;
        nfe.Dest.CNPJCPF = QStringLiteral("11222333000181");
        nfe.Emit.EnderEmit.cMun = 4106902;
        nfe.Ide.tpNF = c.tpNF;
        nfe.Ide.tpEmis = c.tpEmis;
        nfe.Ide.dEmi = TDateTime::fromParts(2024, 3, 7, 15, 0);
        nfe.Total.ICMSTot.vNF = Currency::fromRaw(qint64(c.vNF * 10000 + 0.5));
        nfe.Total.ICMSTot.vICMS = R(c.vICMS);
        nfe.Total.ICMSTot.vST = R(c.vST);
        EXPECT_EQ(TNvNFe::GerarChaveContingencia(nfe), QString::fromLatin1(c.chave)) << c.chave;
    }
}

class ImpressoraTeste : public TNvDFeDANFeReport {};

TEST(ImpressoraDocumentos, LigacaoNosDoisSentidos)
{
    auto a = std::make_unique<TNvNFe>();
    TNvNFe b;
    ImpressoraTeste p1;
    auto p2 = std::make_unique<ImpressoraTeste>();

    a->SetDANFE(&p1);
    EXPECT_EQ(p1.NvNFe(), a.get());
    // The printer taken by another association leaves its previous partners free.
    p2->SetNvNFe(a.get());
    EXPECT_EQ(a->DANFE(), p2.get());
    EXPECT_EQ(p1.NvNFe(), nullptr);
    p2->SetNvNFe(&b);
    EXPECT_EQ(a->DANFE(), nullptr);
    EXPECT_EQ(b.DANFE(), p2.get());
    // Either side going away clears the other's link.
    p2.reset();
    EXPECT_EQ(b.DANFE(), nullptr);
    p1.SetNvNFe(a.get());
    a.reset();
    EXPECT_EQ(p1.NvNFe(), nullptr);

    TNvDFe outro;
    EXPECT_EQ(MensagemDeErro([&] { p1.SetNvNFe(&outro); }), QStringLiteral("NvDANFE.NFE deve ser do tipo TNvNFe"));
    EXPECT_EQ(MensagemDeErro([&] { p1.ImprimirDANFE(); }), QString::fromUtf8("ImprimirDANFE não implementado em: TNvDFeDANFeReport"));
    EXPECT_EQ(MensagemDeErro([&] { p1.ImprimirEVENTOPDF(); }),
              QString::fromUtf8("ImprimirEVENTOPDF não implementado em: TNvDFeDANFeReport"));
}

} // namespace
