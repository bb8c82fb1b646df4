// "&NFe" on the order screen against the local authority stand-in, offscreen on both
// engines: the sale posted with its invoice row, authorised with key and protocol,
// its DANFE previewed and printed on the workstation's queue, and one message with
// its XML and PDF on the SMTP sink; a web-shop parcel with its label and carrier
// upload; then the outcomes the authority can give
// instead (refusal 539, denial 301, an answer that is no XML), each keeping the sale, its
// number and its invoice row at 9 for the consult; on PostgreSQL two workstations
// issuing at once in one series, and a workstation killed before the answer; the
// boleto form and the label offered after an authorised sale in bank slips.
#include "certificadosdeteste.h"
#include "conferenciaxml.h"
#include "core/forms/telapendente.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "sales/tests/emissaoautorizada.h"
#include "sales/tests/lojateste.h"
#include "sales/tests/telapedidotest.h"
#include "sales/registrovendas.h"
#include "sales/tfrmped.h"

#include <QDialog>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;
namespace drv = nvx::testing;

namespace {

constexpr const char* kSenhaSmtp = "smtp-segredo";

class NotaPedidoTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    static void SetUpTestSuite()
    {
        nvx::testing::ensureApplication();
        certs = std::make_unique<CertificadosDeTeste>();
        pfx = certs->empresa();
    }
    static void TearDownTestSuite() { certs.reset(); }

    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        nvx::sales::teste::CadastraLoja(dm_->connection());
        nvx::sales::teste::ClienteComDocumento(dm_->connection());
        exec(QStringLiteral("update cliforn set email='ana@cliente.com.br' where codigo='C00001'"));
        emissao_ = std::make_unique<nvx::sales::teste::EmissaoAutorizada>(*dm_, pfx, certs->caPem(), 100);
        ASSERT_TRUE(emissao_->erro().isEmpty()) << emissao_->erro().toStdString();
        ASSERT_TRUE(smtp_.inicia({QStringLiteral("smtp"), QStringLiteral("starttls"), ServidorLocal::certificados(),
                                  caixa_.path(), QStringLiteral("loja@livraria.com.br"), QString::fromLatin1(kSenhaSmtp)}))
            << smtp_.erros().toStdString();
        exec(QStringLiteral("update empresa set servidor='127.0.0.1', portasmtp=?, userid='loja@livraria.com.br', senha=?"),
             {smtp_.porta(), Segredo::protege(QString::fromLatin1(kSenhaSmtp))});
        reabre({&dm_->Empr, &dm_->FPG, &dm_->Tipo_Produto});
        nvx::sales::teste::FaturaSozinho({{QStringLiteral("R$"), 20.0, 0}});
        core::contexto().VendaOnLine = false;
    }
    void TearDown() override
    {
        smtp_.para();
        emissao_.reset();
        TelaPedidoTest::TearDown();
    }

    // A sale of two copies of one book to C00001 pressed on "&NFe"; the modal windows
    // it opens are driven by `ui` as queued by the caller.
    bool vende(sales::TFrmPed& f)
    {
        nvx::sales::teste::VendaNaTela(f, 1, 2);
        return f.BtnNFClick();
    }
    QStringList mensagens() const { return QDir(caixa_.path()).entryList({QStringLiteral("*.eml")}); }
    QJsonObject mensagem(const QString& nome) const
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {ServidorLocal::script(), QStringLiteral("parse"), caixa_.path() + QLatin1Char('/') + nome});
        p.waitForFinished(10000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString pfx;
    std::unique_ptr<nvx::sales::teste::EmissaoAutorizada> emissao_;
    QTemporaryDir caixa_;
    ServidorLocal smtp_;
};

// The access key that names a document's file ("<key>-nfe.xml").
QString chaveDoArquivo(const QString& arquivo)
{
    return QFileInfo(arquivo).fileName().left(44);
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString textoDoPdf(const QByteArray& pdf)
{
    QTemporaryDir d;
    QFile f(d.path() + QStringLiteral("/danfe.pdf"));
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {f.fileName(), QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
}

TEST_P(NotaPedidoTest, NFeAutorizadaImpressaEEnviadaComXMLEPDF)
{
    ScopedUi ui;
    // The DANFE preview: printed from its own button.
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("Print"));
        return 0;
    });
    // The e-mail form of the document, sent.
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnEmail"));
        return 1;
    });
    nvx::sales::teste::ContextoDeVenda();
    sales::TFrmPed f;
    ASSERT_TRUE(vende(f)) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.texts().filter(QStringLiteral("recusada")), QStringList()) << ui.texts().join(QLatin1Char('|')).toStdString();
    const int nped = f.numeroPedido().toInt();
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=? and nf=101 and statusnf=0", {nped}), 1);
    const QString chave = chaveDoArquivo(scalar("select xml from nfiscal where nped=?", {nped}).toString());
    EXPECT_EQ(chave.size(), 44) << chave.toStdString();
    const QString protocolo = scalar("select retorno_sefaz from nfiscal where nped=?", {nped}).toString();
    EXPECT_EQ(protocolo.size(), 15) << protocolo.toStdString();
    EXPECT_EQ(conta("select numero from ctrdfe"), 101);
    EXPECT_EQ(conta("select nf from ctr where nped=?", {nped}), 101);
    EXPECT_EQ(f.modalResult(), ui::mrOk);

    // The DANFE on the workstation's queue, naming the key.
    ASSERT_EQ(emissao_->impressos().size(), 1u);
    EXPECT_EQ(emissao_->impressos()[0].fila, QStringLiteral("LASER_NF"));
    EXPECT_TRUE(textoDoPdf(emissao_->impressos()[0].dados).contains(chave));

    // One message to the customer with the signed, authorised XML and the PDF.
    const QStringList caixa = mensagens();
    ASSERT_EQ(caixa.size(), 1) << caixa.join(QLatin1Char(',')).toStdString();
    const QJsonObject m = mensagem(caixa[0]);
    QByteArray xml, pdf;
    for (const QJsonValue& a : m[QStringLiteral("attachments")].toArray()) {
        const QString nome = a[QStringLiteral("name")].toString();
        const QByteArray bytes = QByteArray::fromBase64(a[QStringLiteral("data")].toString().toLatin1());
        if (nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            xml = bytes;
        else if (nome.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            pdf = bytes;
    }
    ASSERT_FALSE(xml.isEmpty()) << QJsonDocument(m).toJson().right(3000).toStdString();
    EXPECT_TRUE(xml.contains(protocolo.toLatin1()));
    QTemporaryDir d;
    const QString arquivo = d.path() + QStringLiteral("/nota.xml");
    QFile fx(arquivo);
    ASSERT_TRUE(fx.open(QIODevice::WriteOnly));
    fx.write(xml);
    fx.close();
    EXPECT_EQ(invoicing::teste::XmllintSchema(arquivo, QStringLiteral("procNFe_v4.00.xsd")), QString());
    EXPECT_EQ(certs->xmlsec1Verificar(xml), QString());
    EXPECT_TRUE(textoDoPdf(pdf).contains(chave));
}

// A web-shop parcel with the simplified DANFE: the label on the label printer and the
// document's XML on the carrier's FTP server (TLS offered) byte for byte, over passive
// and over active data connections.
TEST_P(NotaPedidoTest, VendaDoSiteImprimeEtiquetaESobeOXML)
{
    exec(QStringLiteral("update cliforn set email=null"));
    std::size_t impressos = 0;
    for (const bool passivo : {true, false}) {
        SCOPED_TRACE(passivo ? "passivo" : "ativo");
        QTemporaryDir raiz;
        ServidorLocal ftp;
        ASSERT_TRUE(ftp.inicia({QStringLiteral("ftp"), raiz.path(), QStringLiteral("loja"), QStringLiteral("ftp-segredo"),
                                QStringLiteral("127.0.0.1"), QStringLiteral("offered"), ServidorLocal::certificados()}))
            << ftp.erros().toStdString();
        exec(QStringLiteral("update empresa set danfe_simplificado=?, ftp_site=?, userftp_site='loja',"
                            " senhaftp_site='ftp-segredo', ftppassivo_site=?"),
             {true, QStringLiteral("127.0.0.1:%1").arg(ftp.porta()), passivo});
        reabre({&dm_->Empr});
        ScopedUi ui;
        ui.onModal([](QDialog& d) {
            drv::click(d, QStringLiteral("Print"));
            return 0;
        });
        nvx::sales::teste::ContextoDeVenda();
        sales::TFrmPed f;
        nvx::sales::teste::VendaNaTela(f, 1, 2);
        sales::GravaCampoAuxCtr(QStringLiteral("NSITE"), QStringLiteral("5501"), QStringLiteral("I"));
        ASSERT_TRUE(f.BtnNFClick()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ui.texts(), QStringList()) << ftp.erros().toStdString();
        const int nped = f.numeroPedido().toInt();
        ASSERT_EQ(conta("select count(*) from nfiscal where nped=? and statusnf=0", {nped}), 1);
        ASSERT_EQ(emissao_->impressos().size(), ++impressos);
        EXPECT_EQ(emissao_->impressos().back().fila, QStringLiteral("ETIQUETAS"));
        const QString chave = chaveDoArquivo(scalar("select xml from nfiscal where nped=?", {nped}).toString());
        const QFileInfo local(f.XML);
        QFile subido(raiz.path() + QLatin1Char('/') + local.fileName());
        ASSERT_TRUE(subido.open(QIODevice::ReadOnly)) << QDir(raiz.path()).entryList().join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(local.fileName().startsWith(chave));
        EXPECT_EQ(subido.readAll(), ler(f.XML));
    }
    EXPECT_TRUE(mensagens().isEmpty());
}

// After an authorised sale in bank slips: the boleto print form offered and opened
// with the order's number, its criteria disabled and its filter run, and the
// shipping label offered and printed on the label printer.
TEST_P(NotaPedidoTest, BoletosEEtiquetaOferecidosDepoisDaVendaAutorizada)
{
    QTemporaryDir etiquetas;
    const QStringList antes{core::principal().vModEtiq, core::principal().vImpEtiq};
    core::principal().vModEtiq = QStringLiteral("Matricial 1 Coluna - PIMACO 58906");
    core::principal().vImpEtiq = QStringLiteral("FILE:") + etiquetas.filePath(QStringLiteral("etiqueta.prn"));
    struct Volta {
        QStringList antes;
        ~Volta()
        {
            core::principal().vModEtiq = antes[0];
            core::principal().vImpEtiq = antes[1];
        }
    } volta{antes};
    exec(QStringLiteral("update cliforn set email=null"));
    exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, tipopg, tpag, dc, ativo, parc) values"
                        " ('BR', 'Boleto bancario', ?, 'BR', '15', 'D', ?, 'S')"),
         {true, true});
    exec(QStringLiteral("update empresa set impbolvd=?, impetiqvd=?"), {true, true});
    reabre({&dm_->Empr, &dm_->FPG});
    nvx::sales::teste::FaturaSozinho({{QStringLiteral("BR"), 10.0, 30}, {QStringLiteral("BR"), 10.0, 60}});
    core::telasPendentes().clear();
    ScopedUi ui;
    ui.onModal([](QDialog&) { return 0; }); // the DANFE preview
    ui.onModal([](QDialog&) { return 0; }); // the boleto form's placeholder until it is built
    ui.answer(ui::Yes);                     // "Deseja imprimir o(s) Boleto(s)?"
    ui.answer(ui::Yes);                     // "Deseja imprimir a etiqueta?"
    nvx::sales::teste::ContextoDeVenda();
    sales::TFrmPed f;
    ASSERT_TRUE(vende(f)) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Deseja imprimir o(s) Boleto(s)?"),
                                       QStringLiteral("Deseja imprimir a etiqueta?")}));
    ASSERT_EQ(core::telasPendentes().size(), 1u);
    const core::PresetTela& boletos = core::telasPendentes()[0].preset;
    EXPECT_EQ(boletos.tela, QStringLiteral("TFrmImpBolAv"));
    EXPECT_EQ(boletos.valor(QStringLiteral("Ped"), QStringLiteral("Text")).toInt(), f.numeroPedido().toInt());
    for (const char* c : {"BtnFiltrar", "BtnCF", "DBCF", "Ped", "NF", "Boleto"})
        EXPECT_EQ(boletos.valor(QString::fromLatin1(c), QStringLiteral("Enabled")), QVariant(false)) << c;
    // The filter runs last, on the presets above.
    ASSERT_FALSE(boletos.ajustes.empty());
    EXPECT_EQ(boletos.ajustes.back().propriedade, QStringLiteral("BtnFiltrarClick()"));
    core::telasPendentes().clear();
    // The label of the sale's customer, from ImpEtiq.
    const QByteArray etiqueta = ler(etiquetas.filePath(QStringLiteral("etiqueta.prn")));
    EXPECT_FALSE(etiqueta.isEmpty());
    EXPECT_EQ(conta("select count(*) from nfiscal where statusnf=0"), 1);
}

// The state table's rows after the posting: the authority refuses (539), denies (301)
// or gives no answer it can read. The sale and its invoice row stay, the row at
// 9 with the outcome, the number used; the person is told where to complete it.
TEST_P(NotaPedidoTest, NaoAutorizadaFicaGravadaComALinhaEm9)
{
    const struct {
        const char* rotulo;
        const char* status;
        const char* motivo; // the start of the outcome kept on the row
    } casos[] = {
        {"recusa", "539", "Status: 539"},
        {"denegacao", "301", "Status: 301"},
        {"resposta que não é da autoridade", "lixo", ""},
    };
    int nf = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotulo);
        ++nf;
        emissao_->autoridade().Regra(nf, QString::fromLatin1(c.status));
        ScopedUi ui;
        nvx::sales::teste::ContextoDeVenda();
        sales::TFrmPed f;
        ASSERT_TRUE(vende(f)) << ui.texts().join(QLatin1Char('|')).toStdString();
        const int nped = f.numeroPedido().toInt();
        EXPECT_EQ(conta("select count(*) from nfiscal where nped=? and nf=? and statusnf=9", {nped, nf}), 1);
        EXPECT_TRUE(scalar("select retorno_sefaz from nfiscal where nped=?", {nped}).toString().startsWith(
            QString::fromLatin1(c.motivo)));
        EXPECT_EQ(conta("select numero from ctrdfe"), nf);
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and nf=?", {nped, nf}), 1);
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:")))
            << ui.lastText().toStdString();
        EXPECT_TRUE(ui.lastText().endsWith(u8("O pedido foi gravado e poderá ser impresso em NFe não Autorizadas.")));
        EXPECT_TRUE(emissao_->impressos().empty());
        EXPECT_TRUE(mensagens().isEmpty());
        EXPECT_EQ(f.modalResult(), ui::mrOk);
    }
    EXPECT_EQ(conta("select count(*) from nfiscal where statusnf<>9"), 0);
}

// Another workstation issuing from its order screen, in a process of its own: this
// program run again with NVX_POSTO_NOTAS, the sales it makes.
QProcess* posto(std::vector<std::unique_ptr<QProcess>>& postos, const QString& banco, const QString& pasta,
                const QString& pfx, int notas, int tempoLimiteMs)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NVX_POSTO_NOTAS"), QString::number(notas));
    env.insert(QStringLiteral("NVX_POSTO_PASTA"), pasta);
    env.insert(QStringLiteral("NVX_POSTO_CERT"), pfx);
    env.insert(QStringLiteral("NVX_POSTO_CA"), QString(ServidorLocal::certificados() + QStringLiteral("/ca.pem")));
    env.insert(QStringLiteral("NVX_POSTO_BANCO"), banco);
    env.insert(QStringLiteral("NVX_POSTO_ESPERA"), QString::number(tempoLimiteMs));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=PostoNota.*"), QStringLiteral("--gtest_brief=1")});
    p->waitForStarted();
    postos.push_back(std::move(p));
    return postos.back().get();
}

// Two workstations issuing 20 NF-e each in series 1 at the same time: 40 distinct
// consecutive numbers, every one authorised on its invoice row.
TEST_P(NotaPedidoTest, DuasEstacoesEmitemNumerosDistintosEConsecutivos)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations in processes of their own share a server";
    exec(QStringLiteral("update cliforn set email=null"));
    std::vector<std::unique_ptr<QProcess>> postos;
    const QString pasta = emissao_->autoridade().Pasta();
    for (int i = 0; i < 2; ++i)
        posto(postos, tempDb().databaseName(), pasta, pfx, 20, 8000);
    for (auto& p : postos) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(conta("select count(distinct nf) from nfiscal where statusnf=0 and tpnf='NE' and serie='1'"), 40);
    EXPECT_EQ(conta("select min(nf) from nfiscal"), 101);
    EXPECT_EQ(conta("select max(nf) from nfiscal"), 140);
    EXPECT_EQ(conta("select count(*) from nfiscal"), 40);
    EXPECT_EQ(conta("select numero from ctrdfe"), 140);
    EXPECT_EQ(conta("select count(*) from ctr c where not exists (select 1 from nfiscal n where n.nped=c.nped)"), 0);
}

// A workstation killed after the posting, while the authority has not answered: the
// operation stays with its invoice row at 9 for the consult, the number used.
TEST_P(NotaPedidoTest, EstacaoMortaAntesDaRespostaDeixaALinhaEm9)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations in processes of their own share a server";
    exec(QStringLiteral("update cliforn set email=null"));
    emissao_->autoridade().Regra(101, QStringLiteral("100"), 60);
    std::vector<std::unique_ptr<QProcess>> postos;
    QProcess* p = posto(postos, tempDb().databaseName(), emissao_->autoridade().Pasta(), pfx, 1, 90000);
    const QString decisoes = emissao_->autoridade().Servidor() + QStringLiteral("decisoes.txt");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && !(QFile::exists(decisoes) && conta("select count(*) from nfiscal") == 1))
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(decisoes)) << "the document never reached the authority";
    p->kill();
    p->waitForFinished();
    EXPECT_EQ(conta("select count(*) from ctr"), 1);
    EXPECT_EQ(conta("select count(*) from ctr c where not exists (select 1 from nfiscal n where n.nped=c.nped)"), 0);
    EXPECT_EQ(conta("select count(*) from nfiscal where nf=101 and statusnf=9"), 1);
    EXPECT_EQ(conta("select numero from ctrdfe"), 101);
}

NVX_INSTANTIATE_DB_TEST(NotaPedidoTest);

// The clerk of that workstation: the DANFE preview closed as soon as it shows.
class UiDoPosto : public nvx::testing::ScriptedUi {
public:
    UiDoPosto() : antes_(&ui::ui()) { ui::setUi(this); }
    ~UiDoPosto() override { ui::setUi(antes_); }
    int runModal(QDialog&) override { return 0; }

private:
    ui::Ui* antes_;
};

// The workstation a test started as a process of its own (see posto above).
TEST(PostoNota, Emite)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value(QStringLiteral("NVX_POSTO_NOTAS")).isEmpty())
        GTEST_SKIP() << "only as another workstation";
    nvx::testing::ensureApplication();
    const QString pasta = env.value(QStringLiteral("NVX_POSTO_PASTA"));
    nvx::testing::AutoridadeDeTeste::InstalacaoDaEstacao(pasta, env.value(QStringLiteral("NVX_POSTO_CERT")),
                                                         env.value(QStringLiteral("NVX_POSTO_CA")));
    db::Connection c;
    c.open(nvx::testing::postgresParams(env.value(QStringLiteral("NVX_POSTO_BANCO"))));
    c.setSchema(&nvx::testing::esquemaCompleto());
    core::Principal& p = core::principal();
    p.Dirdados = pasta;
    p.vFilial = QStringLiteral("001");
    p.vUsuario = QStringLiteral("POSTO");
    p.vTrue = QStringLiteral("true");
    p.vSNFisc = QStringLiteral("1");
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
    {
        core::TDM dm(c);
        core::DM = &dm;
        dm.AbreTabelasAuxiliares();
        dm.CFG.setSql(QStringLiteral("select * from cfg"));
        for (db::DataSet* t : {static_cast<db::DataSet*>(&dm.Empr), static_cast<db::DataSet*>(&dm.Base),
                               static_cast<db::DataSet*>(&dm.CFG), static_cast<db::DataSet*>(&dm.FPG),
                               static_cast<db::DataSet*>(&dm.Tipo_Produto)}) {
            t->close();
            t->open();
        }
        core::limpaTelas();
        sales::registraTelas();
        posprinter::registraVisualizadorCupom();
        nvx::sales::teste::FaturaSozinho({{QStringLiteral("R$"), 10.0, 0}});
        nvx::sales::teste::ServicoNaEstacao estacao(env.value(QStringLiteral("NVX_POSTO_ESPERA")).toInt());
        const int notas = env.value(QStringLiteral("NVX_POSTO_NOTAS")).toInt();
        const QString ocupado = QStringLiteral("Outro usuário está imprimindo. Aguarde.");
        int n = 0;
        for (int tentativas = 0; n < notas && tentativas < 3000; ++tentativas) {
            UiDoPosto ui;
            nvx::sales::teste::ContextoDeVenda();
            sales::TFrmPed f;
            nvx::sales::teste::VendaNaTela(f, 1);
            if (f.BtnNFClick()) {
                ++n;
                continue;
            }
            // The other workstation holds the series: the clerk waits and presses again.
            ASSERT_EQ(ui.texts().value(0), ocupado) << ui.texts().join(QLatin1Char('|')).toStdString();
            QThread::msleep(20);
        }
        EXPECT_EQ(n, notas);
        core::limpaTelas();
        core::DM = nullptr;
    }
    p.fDataHoraServidor.reset();
}

} // namespace
