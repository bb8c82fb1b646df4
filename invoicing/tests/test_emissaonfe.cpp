// Issuing against the authority stand-in that authorises by itself: NF-e through its
// batch receipt and result, NFC-e at once, refusals, denials, a dead or garbled
// service, an answer lost past the time-out recovered by the consult, the test
// switches, security forms and off-line NFC-e without any call, certificate and
// schema failures that send nothing, the status service of the kind asked, and no
// secret in any file the run leaves.
#include "emissaotest.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tdfewebservice.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QRegularExpression>

using namespace nvx;
using namespace nvx::nfe;
using nvx::testing::Campo;
using nvx::testing::Ler;
using nvx::testing::ScopedUi;

namespace {

class EmissaoNFeTest : public nvx::testing::EmissaoTest {
protected:
    bool Emite(const QString& tpnf, const QString& xml, const QString& op = QStringLiteral("8"))
    {
        return form_->EmitirNFe(tpnf, xml, op);
    }
};

TEST_P(EmissaoNFeTest, NFeENFCeAutorizadasComProtocoloNoArquivo)
{
    const QString nfe = Documento(101);
    ASSERT_TRUE(Emite(QStringLiteral("NE"), nfe)) << form_->MsgMotivo.toStdString();
    EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Autorizada"));
    const QByteArray arquivo = Ler(nfe);
    EXPECT_TRUE(arquivo.contains("<nfeProc"));
    EXPECT_EQ(Campo(arquivo, "cStat"), QStringLiteral("100"));
    EXPECT_EQ(form_->MsgRetorno, Campo(arquivo, "nProt"));
    EXPECT_FALSE(form_->MsgRetorno.isEmpty());
    EXPECT_EQ(certs->xmlsec1Verificar(arquivo), QString());
    // The batch receipt, then its result.
    EXPECT_EQ(Pedidos("enviNFe"), 1);
    EXPECT_EQ(Pedidos("consReciNFe"), 1);
    EXPECT_TRUE(Pedido(1).contains("<indSinc>0</indSinc>"));

    const QString nfce = Documento(102, moNFCe);
    ASSERT_TRUE(Emite(QStringLiteral("NC"), nfce)) << form_->MsgMotivo.toStdString();
    EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Autorizada"));
    EXPECT_TRUE(Ler(nfce).contains("<qrCode>"));
    EXPECT_EQ(Pedidos("enviNFe"), 2);
    EXPECT_EQ(Pedidos("consReciNFe"), 1);
    EXPECT_TRUE(Pedido(3).contains("<indSinc>1</indSinc>"));
    // The batch number is the server's date and time.
    EXPECT_TRUE(QString::fromUtf8(Pedido(3)).contains(
        QRegularExpression(QStringLiteral("<idLote>\\d{14}</idLote>"))));
}

TEST_P(EmissaoNFeTest, RecusasDenegacoesEFalhasDoServico)
{
    const struct {
        const char* caso;
        const char* regra;
        const char* motivo;      // MsgMotivo, or its start
        const char* retorno;     // MsgRetorno's start
        bool protocoloNoArquivo;
    } casos[] = {
        {"recusa", "539", "Status: 539", "Rejeicao: Duplicidade de NF-e com diferenca", false},
        {"denegada", "301", "Status: 301", "Uso Denegado", true},
        {"HTTP 500", "500", "", "", false},
        {"resposta sem XML", "lixo", "", "", false},
    };
    int n = 200;
    for (const auto& c : casos) {
        ++n;
        Regra(n, QString::fromLatin1(c.regra));
        const QString xml = Documento(n, moNFCe);
        const int consultas = Pedidos("consSitNFe");
        EXPECT_FALSE(Emite(QStringLiteral("NC"), xml)) << c.caso;
        if (*c.motivo) {
            EXPECT_EQ(form_->MsgMotivo, QString::fromLatin1(c.motivo)) << c.caso;
            EXPECT_TRUE(form_->MsgRetorno.startsWith(QString::fromLatin1(c.retorno))) << c.caso;
            EXPECT_EQ(Pedidos("consSitNFe"), consultas) << c.caso;
        } else {
            // No word from the service: the key was consulted once, and the
            // failure says what the component met.
            EXPECT_FALSE(form_->MsgMotivo.isEmpty()) << c.caso;
            EXPECT_EQ(Pedidos("consSitNFe"), consultas + 1) << c.caso;
        }
        const QByteArray arquivo = Ler(xml);
        // The signed file stays for the consult; a denial carries its protocol.
        EXPECT_EQ(certs->xmlsec1Verificar(arquivo), QString()) << c.caso;
        EXPECT_EQ(arquivo.contains("<protNFe"), c.protocoloNoArquivo) << c.caso;
    }
}

TEST_P(EmissaoNFeTest, RespostaPerdidaRecuperadaPelaConsulta)
{
    // The authority decides at once and answers after the time-out.
    Regra(301, QStringLiteral("100"), 6);
    const QString xml = Documento(301);
    ASSERT_TRUE(Emite(QStringLiteral("NE"), xml)) << form_->MsgMotivo.toStdString();
    EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Autorizada"));
    EXPECT_EQ(Pedidos("enviNFe"), 1);
    EXPECT_EQ(Pedidos("consSitNFe"), 1);
    EXPECT_EQ(form_->MsgRetorno, Campo(Ler(xml), "nProt"));
    EXPECT_TRUE(Ler(xml).contains("<protNFe"));
}

TEST_P(EmissaoNFeTest, SimulacaoSoEmHomologacao)
{
    exec(QStringLiteral("update base set simulanfe=?"), {true});
    const QString xml = Documento(401);
    const QByteArray antes = Ler(xml);
    EXPECT_TRUE(Emite(QStringLiteral("NE"), xml));
    EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Simulada"));
    EXPECT_EQ(Ler(xml), antes);
    {
        ScopedUi ui;
        EXPECT_TRUE(form_->StatusServicoNFe(QStringLiteral("NE")));
    }
    Empresa(QStringLiteral("homologacao=?"), {false});
    EXPECT_FALSE(Emite(QStringLiteral("NE"), xml));
    EXPECT_EQ(form_->MsgMotivo,
              QStringLiteral("A simulação de NF-e (BASE.SIMULANFE) só é permitida em ambiente de homologação."));
    EXPECT_EQ(Ler(xml), antes);
    EXPECT_EQ(Pedidos(), 0);
}

TEST_P(EmissaoNFeTest, FormularioDeSegurancaEOffLineAssinamSemEnviar)
{
    Empresa(QStringLiteral("contingencia=2"));
    const QString fsda = Documento(501, moNFe, teFSDA);
    ASSERT_TRUE(Emite(QStringLiteral("NE"), fsda)) << form_->MsgMotivo.toStdString();
    EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Autorizada"));
    EXPECT_EQ(form_->MsgRetorno, QStringLiteral("Nota emitida em contingência"));
    EXPECT_EQ(certs->xmlsec1Verificar(Ler(fsda)), QString());

    // A file that is no document: false with both texts.
    QFile(fsda).remove();
    EXPECT_FALSE(Emite(QStringLiteral("NE"), fsda));
    EXPECT_FALSE(form_->MsgMotivo.isEmpty());
    EXPECT_EQ(form_->MsgRetorno, QStringLiteral("Emissão em contingência FS-DA não concluída"));

    // An NFC-e under the NF-e's security-form mode is issued as usual, here off line.
    const QString offline = Documento(502, moNFCe, teOffLine);
    ASSERT_TRUE(Emite(QStringLiteral("NC"), offline)) << form_->MsgMotivo.toStdString();
    EXPECT_EQ(form_->MsgMotivo, QString());
    EXPECT_EQ(form_->MsgRetorno, QString());
    EXPECT_EQ(certs->xmlsec1Verificar(Ler(offline)), QString());
    EXPECT_EQ(Pedidos(), 0);
}

TEST_P(EmissaoNFeTest, CertificadoOuSchemaQueFalhaNaoEnviaNada)
{
    const QString outroCNPJ =
        certs->pfx(QStringLiteral("outra"), QStringLiteral("/C=BR/O=ICP-Brasil/CN=OUTRA LTDA:99888777000166"),
                   QStringLiteral("0A1B2C"), 30, QStringLiteral("otherName:2.16.76.1.3.3;OCTETSTRING:99888777000166"));
    const struct {
        const char* caso;
        QString arquivo;
        const char* senha;
        int ano;   // of the services' clock
    } casos[] = {
        {"sem certificado", Pasta() + QStringLiteral("nao-existe.pfx"), CertificadosDeTeste::senha, 2026},
        {"outro CNPJ", outroCNPJ, CertificadosDeTeste::senha, 2026},
        {"senha errada", empresa, "errada", 2026},
        {"vencido", empresa, CertificadosDeTeste::senha, 2031},
    };
    int n = 600;
    for (const auto& c : casos) {
        installSettings().set(QStringLiteral("Certificado/Arquivo"), c.arquivo);
        exec(QStringLiteral("update cfg set senha_cert=?"), {Segredo::protege(QString::fromLatin1(c.senha))});
        core::DM->CFG.refresh();
        const int ano = c.ano;
        nfe::SubstituirRelogioServicos([ano] { return QDateTime(QDate(ano, 3, 5), QTime(14, 10)); });
        form_ = std::make_unique<invoicing::TFrmNFE>();
        const QString xml = Documento(++n);
        EXPECT_FALSE(Emite(QStringLiteral("NE"), xml)) << c.caso;
        EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Erro ao assinar o XML.")) << c.caso;
        EXPECT_FALSE(form_->MsgRetorno.isEmpty()) << c.caso;
    }
    nfe::SubstituirRelogioServicos([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 10)); });
    exec(QStringLiteral("update cfg set senha_cert=?"), {Segredo::protege(QString::fromLatin1(CertificadosDeTeste::senha))});
    core::DM->CFG.refresh();
    installSettings().set(QStringLiteral("Certificado/Arquivo"), empresa);
    form_ = std::make_unique<invoicing::TFrmNFE>();

    // A text the schema refuses ends at the validation with the folder hint.
    const QString xml = Documento(610);
    QString texto = QString::fromUtf8(Ler(xml));
    texto.replace(QRegularExpression(QStringLiteral("<natOp>[^<]*</natOp>")),
                  QStringLiteral("<natOp>") + QString(70, u'A') + QStringLiteral("</natOp>"));
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
    f.close();
    EXPECT_FALSE(Emite(QStringLiteral("NE"), xml));
    EXPECT_EQ(form_->MsgRetorno, QStringLiteral("Verifique a pasta ") + Pasta() + QStringLiteral("Schemas"));
    EXPECT_FALSE(form_->MsgMotivo.isEmpty());

    EXPECT_EQ(Pedidos(), 0);
}

TEST_P(EmissaoNFeTest, RegrasDeNegocioSoNasVendas)
{
    // A document the rules refuse (an NFC-e dated long before the check) and the schema accepts.
    const QString xml = Documento(701, moNFCe);
    nfe::SubstituirRelogioServicos([] { return QDateTime(QDate(2026, 3, 9), QTime(10, 0)); });
    EXPECT_FALSE(Emite(QStringLiteral("NC"), xml, QStringLiteral("2")));
    EXPECT_EQ(form_->MsgRetorno, QStringLiteral("Erro ao validar as Regras de Negócio da NFe"));
    EXPECT_TRUE(form_->MsgMotivo.contains(QStringLiteral("704"))) << form_->MsgMotivo.toStdString();
    EXPECT_EQ(Pedidos(), 0);
    // A purchase return goes without the rules.
    EXPECT_TRUE(Emite(QStringLiteral("NC"), xml, QStringLiteral("8"))) << form_->MsgMotivo.toStdString();
}

TEST_P(EmissaoNFeTest, StatusDoServicoDoTipoPedido)
{
    {
        ScopedUi ui;
        EXPECT_TRUE(form_->StatusServicoNFe(QStringLiteral("NC")));
        EXPECT_EQ(form_->NvNFe->Configuracoes().Geral().ModeloDF(), moNFCe);
        // After an NFC-e, the NF-e service is asked for "NE".
        ASSERT_TRUE(Emite(QStringLiteral("NC"), Documento(801, moNFCe)));
        EXPECT_TRUE(form_->StatusServicoNFe(QStringLiteral("NE")));
        EXPECT_EQ(form_->NvNFe->Configuracoes().Geral().ModeloDF(), moNFe);
        EXPECT_EQ(ui.texts(), QStringList());
    }
    EXPECT_EQ(Pedidos("consStatServ"), 2);

    // The marker file announces the steps in the component's log, one line each,
    // and never answers for the service.
    QFile marca(Pasta() + QStringLiteral("DEBUGNFE.TXT"));
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
    marca.close();
    {
        ScopedUi ui;
        ASSERT_TRUE(Emite(QStringLiteral("NE"), Documento(802)));
        EXPECT_EQ(ui.texts(), QStringList());
    }
    const QStringList log = QString::fromUtf8(Ler(Pasta() + QStringLiteral("nvnfe.log"))).split(u'\n', Qt::SkipEmptyParts);
    QStringList passos;
    for (const QString& l : log)
        if (l.contains(QLatin1String(" Vai ")))
            passos << l.mid(l.indexOf(QLatin1String("Vai ")));
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Vai fazer o carregamento do arquivo XML"),
                                   QStringLiteral("Vai assinar o XML"), QStringLiteral("Vai validar o XML"),
                                   QStringLiteral("Vai enviar para o webservices"),
                                   QStringLiteral("Vai salvar o XML com o retorno.")}));
    autoridade_->sefaz().para();
    {
        ScopedUi ui;
        EXPECT_FALSE(form_->StatusServicoNFe(QStringLiteral("NE")));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Nota Fiscal Eletrônica"));
    }
    // No password nor CSC in any file the run left.
    EXPECT_EQ(ArquivosCom(CertificadosDeTeste::senha), QStringList());
    EXPECT_EQ(ArquivosCom(nvx::testing::CSCTeste.toUtf8()), QStringList());
}

NVX_INSTANTIATE_DB_TEST(EmissaoNFeTest);

} // namespace
