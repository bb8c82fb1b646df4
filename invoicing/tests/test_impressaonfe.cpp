// The issuing service's prints: the rendering and printer each configuration links,
// the PDF written beside its XML whatever the month configured, the cancelled print
// with its own events only, the e-mail that answers false with a reason, the NFC-e
// cancellation receipt on a network receipt printer, the prints and e-mails of a
// correction letter and a cancellation from their event files, and the file names
// of the month folder.
#include "conferenciaxml.h"
#include "emissaotest.h"

#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/arquivosfiscais.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "mail/tfrmemail.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace nvx;
using nvx::invoicing::AchaArquivo;
using nvx::invoicing::ImpressaoNFe;
using nvx::testing::ScopedUi;

namespace {

void Grava(const QString& caminho, const QByteArray& bytes = "x")
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ArquivosFiscais, NomesDoMesEArquivoAchadoPorQualquerCaixaDaExtensao)
{
    const QString chave = QStringLiteral("35260311222333000181550010000012341000012345");
    EXPECT_EQ(invoicing::PdfDoXml(u"/n/202603/" + chave + u"-nfe.xml"), u"/n/202603/" + chave + u"-nfe.PDF");
    EXPECT_EQ(invoicing::BaseCartaCorrecao(chave, 2), chave + u"02-CCE");
    EXPECT_EQ(invoicing::BaseCancelamento(chave), chave + u"-Canc");
    EXPECT_EQ(invoicing::ArquivoEventoComponente(QStringLiteral("110110"), chave, 1),
              u"110110" + chave + u"01-procEventoNFe.xml");
    EXPECT_EQ(invoicing::ChaveDoNome(u"/n/" + chave + u"02-CCE"), chave);

    QTemporaryDir d;
    const QString pasta = d.path() + QLatin1Char('/');
    Grava(pasta + chave + u"-nfe.pdf");
    Grava(pasta + chave + u"-Canc.XML");
    const struct {
        QString procurado, achado;
    } casos[] = {
        {pasta + chave + u"-nfe.PDF", pasta + chave + u"-nfe.pdf"},
        {pasta + chave + u"-nfe.pdf", pasta + chave + u"-nfe.pdf"},
        {pasta + chave + u"-Canc.xml", pasta + chave + u"-Canc.XML"},
        // Only the extension's case is free: the name must match.
        {pasta + chave + u"-canc.XML", QString()},
        {pasta + chave + u"-nfe.xml", QString()},
        {QString(), QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AchaArquivo(c.procurado), c.achado) << c.procurado.toStdString();

    // Renamed onto the target, replacing an older file.
    Grava(pasta + u"novo.pdf", "novo");
    Grava(pasta + u"alvo.PDF", "velho");
    EXPECT_TRUE(invoicing::RenomeiaArquivo(pasta + u"novo.pdf", pasta + u"alvo.PDF"));
    QFile alvo(pasta + u"alvo.PDF");
    ASSERT_TRUE(alvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(alvo.readAll(), QByteArray("novo"));
    EXPECT_FALSE(invoicing::RenomeiaArquivo(pasta + u"nada.pdf", pasta + u"outro.PDF"));
}

class ImpressaoNFeTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        core::contexto().VendaOnLine = false;
    }
    void TearDown() override
    {
        core::contexto().VendaOnLine = false;
        EmissaoTest::TearDown();
    }
    // The workstation's settings row, as the parameter screen leaves it.
    void Cfg(const QString& sets, const QVariantList& params = {})
    {
        exec(QStringLiteral("update cfg set ") + sets, params);
        dm_->CFG.close();
        dm_->CFG.open();
    }
    ImpressaoNFe& im() { return form_->Impressao(); }
};

// Every row of the routing table, in order: the rendering linked, its printer and
// layout, and whether the printer is ready.
TEST_P(ImpressaoNFeTest, AtivarImpressoraEscolheARenderizacaoPorLinhaDaTabela)
{
    QTemporaryDir d;
    const QString porta = QStringLiteral("FILE:") + d.path() + QStringLiteral("/cupom.prn");
    Cfg(QStringLiteral("impetiq='ETIQUETAS', imprnf='LASER', imprconsumidor='BOBINA', portac=?, salto_cupom=3,"
                       " imprime1linha=?, largurabobinaimp=0"),
        {porta, true});
    struct Caso {
        const char* rotulo;
        const char* tpnf;
        const char* operacao;
        bool online, simplificado;
        int modDanfe;
        const char* mcupom;
        bool mini;
        const char* impressora; // expected printer name
        bool pronta;
    };
    const Caso casos[] = {
        {"simplificado", "NE", "Nota", true, true, 1, "", false, "ETIQUETAS", true},
        {"relatorio", "NE", "Nota", false, true, 0, "", false, "LASER", true},
        {"evento com banda", "NE", "Carta", false, false, 1, "", false, "LASER", true},
        {"retrato", "NE", "Nota", false, false, 1, "", false, "LASER", true},
        {"nfce no cupom", "NC", "Nota", false, false, 1, " epson ", false, "", true},
        {"nfce 80mm", "NC", "Nota", false, false, 1, "", true, "BOBINA", true},
        {"nfce a4", "NC", "Nota", false, false, 1, "", false, "LASER", true},
        {"sat no cupom", "CE", "Nota", false, false, 1, "Bematech", false, "", true},
        {"sat em bobina", "CE", "Nota", false, false, 1, "", false, "BOBINA", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rotulo);
        Empresa(QStringLiteral("danfe_simplificado=?, mod_danfe=?, site='www.livraria.com.br', email='nfe@livraria.com.br',"
                               " decimaisprunitdanfe=4"),
                {c.simplificado, c.modDanfe});
        Cfg(QStringLiteral("mcupom=?, miniimpconsumidor=?"), {QString::fromLatin1(c.mcupom), c.mini});
        core::contexto().VendaOnLine = c.online;
        ScopedUi ui;
        EXPECT_EQ(form_->AtivarImpressora(QString::fromLatin1(c.tpnf), QString::fromLatin1(c.operacao)), c.pronta);
        const QString tpnf = QString::fromLatin1(c.tpnf);
        const danfe::TNvDFeReport* linkado = nullptr;
        if (tpnf == QLatin1String("CE"))
            linkado = im().Extrato;
        else
            linkado = form_->NvNFe->DANFE();
        ASSERT_NE(linkado, nullptr);
        EXPECT_EQ(linkado->Impressora, QString::fromLatin1(c.impressora));
        const QString rotulo = QString::fromLatin1(c.rotulo);
        if (rotulo == u"simplificado") {
            EXPECT_EQ(linkado, &im().DanfeFortes);
            EXPECT_EQ(im().DanfeFortes.TipoDANFE(), nfe::tiSimplificado);
        } else if (rotulo == u"relatorio" || rotulo == u"evento com banda") {
            // A correction letter comes from the report file even with the banded DANFE.
            EXPECT_EQ(linkado, &im().DanfeFast);
            EXPECT_TRUE(im().DanfeFast.FastFileEvento.endsWith(QLatin1String("report/EVENTOS.fr3")));
        } else if (rotulo == u"retrato") {
            // The layout is set again after the simplified one.
            EXPECT_EQ(linkado, &im().DanfeFortes);
            EXPECT_EQ(im().DanfeFortes.TipoDANFE(), nfe::tiRetrato);
        } else if (rotulo == u"nfce no cupom") {
            EXPECT_EQ(linkado, &im().DanfeNFCePos);
            EXPECT_EQ(im().ImpressoraPos.Modelo(), posprinter::ppEscPosEpson);
            EXPECT_EQ(im().ImpressoraPos.LinhasEntreCupons, 3);
            EXPECT_TRUE(im().DanfeNFCePos.ImprimeEmUmaLinha());
        } else if (rotulo == u"nfce 80mm") {
            EXPECT_EQ(linkado, &im().DanfeFortesNFCe);
            EXPECT_FALSE(im().DanfeFortesNFCe.MostraPreview);
        } else if (rotulo == u"nfce a4") {
            EXPECT_EQ(linkado, &im().DanfeFortesNFCeA4);
        } else if (rotulo == u"sat no cupom") {
            EXPECT_EQ(linkado, &im().ExtratoSATPos);
            EXPECT_EQ(im().ImpressoraPos.Modelo(), posprinter::ppEscBematech);
        } else {
            EXPECT_EQ(linkado, &im().ExtratoSATFortes);
            EXPECT_EQ(im().ExtratoSATFortes.Filtro, sat::fiNenhum);
        }
        if (tpnf == QLatin1String("NE")) {
            EXPECT_EQ(linkado->Site, QStringLiteral("Site: www.livraria.com.br"));
            EXPECT_EQ(linkado->Email, QStringLiteral("Email: nfe@livraria.com.br"));
            EXPECT_EQ(linkado->CasasDecimais().vUnCom(), 4);
        }
        core::contexto().VendaOnLine = false;
    }
    // A make outside the five keeps the previous model (Bematech, above); trimmed and
    // ignoring case, "ELGIN" speaks Epson's dialect.
    Cfg(QStringLiteral("mcupom='Xpto'"));
    EXPECT_TRUE(form_->AtivarImpressora(QStringLiteral("NC"), QStringLiteral("Nota")));
    EXPECT_EQ(im().ImpressoraPos.Modelo(), posprinter::ppEscBematech);
    Cfg(QStringLiteral("mcupom='ELGIN'"));
    EXPECT_TRUE(form_->AtivarImpressora(QStringLiteral("NC"), QStringLiteral("Nota")));
    EXPECT_EQ(im().ImpressoraPos.Modelo(), posprinter::ppEscPosEpson);

    // Not ready: a receipt printer on a port that does not exist, a SAT page printer
    // without a name. The message is the Part's; configuring goes on.
    const struct {
        const char* tpnf;
        const char* sets;
    } falhas[] = {{"NC", "mcupom='Epson', portac='TCP:127.0.0.1:1'"}, {"CE", "mcupom='', imprconsumidor=''"}};
    for (const auto& f : falhas) {
        SCOPED_TRACE(f.tpnf);
        Cfg(QString::fromLatin1(f.sets));
        ScopedUi ui;
        EXPECT_FALSE(form_->AtivarImpressora(QString::fromLatin1(f.tpnf), QStringLiteral("Nota")));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique"));
    }
}

// The PDF of last month's document lies beside its XML, not in this month's folder,
// and reads back with the key; the e-mail then finds it whatever its extension's case.
TEST_P(ImpressaoNFeTest, PDFFicaAoLadoDoXMLDoMesDoDocumento)
{
    Empresa(QStringLiteral("mod_danfe=1, danfe_simplificado=?"), {false});
    const QString xml = Documento(4321);
    ASSERT_TRUE(QFileInfo(xml).isFile()) << xml.toStdString();
    ScopedUi ui;
    ASSERT_TRUE(form_->CriarPDF(QStringLiteral("NE"), xml)) << ui.lastText().toStdString();
    const QString pdf = AchaArquivo(invoicing::PdfDoXml(xml));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), MesDocumentos());
    const QString mesAtual = Notas() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    EXPECT_TRUE(QDir(mesAtual).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files).isEmpty());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
    const QString chave = invoicing::ChaveDoNome(xml);
    EXPECT_TRUE(texto.contains(chave)) << chave.toStdString();
}

// A missing or unreadable XML: "não foi possível carregar", never a crash.
TEST_P(ImpressaoNFeTest, XMLQueNaoEDocumentoNaoImprimeENaoDerruba)
{
    QTemporaryDir d;
    const struct {
        const char* rotulo;
        QByteArray conteudo; // null: no file at all
    } casos[] = {{"ausente", QByteArray()}, {"vazio", QByteArray("")}, {"outro", QByteArray("<html><body/></html>")},
                 {"cortado", QByteArray("<nfeProc><NFe><infNFe")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotulo);
        const QString xml = d.path() + QLatin1Char('/') + QString::fromLatin1(c.rotulo) + QStringLiteral("-nfe.xml");
        if (!c.conteudo.isNull())
            Grava(xml, c.conteudo);
        for (bool pdf : {false, true}) {
            ScopedUi ui;
            EXPECT_FALSE(pdf ? form_->CriarPDF(QStringLiteral("NE"), xml) : form_->ImprimirNFe(QStringLiteral("NE"), xml));
            EXPECT_EQ(ui.lastText(), QStringLiteral("Não foi possível carregar a nota fiscal eletrônica"));
        }
    }
}

// A cancelled NFC-e prints with its own events only: none left from another
// operation when its cancellation file is not there.
TEST_P(ImpressaoNFeTest, CanceladaNaoImprimeEventosDeOutraOperacao)
{
    QTemporaryDir d;
    const QString arquivo = d.path() + QStringLiteral("/cupom.prn");
    Cfg(QStringLiteral("mcupom='Epson', portac=?"), {QString(QStringLiteral("FILE:") + arquivo)});
    const QString xml = Documento(77, nfe::moNFCe);
    form_->NvNFe->EventoNFe().Evento.New();
    ScopedUi ui;
    EXPECT_TRUE(form_->ImprimirNFe(QStringLiteral("NC"), xml, true)) << ui.lastText().toStdString();
    EXPECT_EQ(form_->NvNFe->EventoNFe().Evento.Count(), 0);
    EXPECT_GT(QFileInfo(arquivo).size(), 0);
}

// The e-mail answers false, with the reason in the history and no box when asked to
// be silent; with messages on, the Part's message.
TEST_P(ImpressaoNFeTest, EmailQueNaoSaiRespondeFalsoComOMotivo)
{
    const QString ausente = MesDocumentos() + QStringLiteral("/nada-nfe.xml");
    {
        form_->MostraMsg = false;
        ScopedUi ui;
        EXPECT_FALSE(form_->EnviarEmail(QStringLiteral("NE"), ausente, QStringLiteral("ana@x.com.br"), QStringLiteral("1"),
                                        QStringLiteral("1"), QString(), QStringLiteral("ANA"), QStringLiteral("F")));
        EXPECT_TRUE(ui.texts().isEmpty());
        EXPECT_TRUE(form_->Memo->toPlainText().contains(QStringLiteral("não enviado")));
    }
    {
        form_->MostraMsg = true;
        ScopedUi ui;
        EXPECT_FALSE(form_->EnviarEmail(QStringLiteral("NE"), ausente, QStringLiteral("ana@x.com.br"), QStringLiteral("1"),
                                        QStringLiteral("1"), QString(), QStringLiteral("ANA"), QStringLiteral("F")));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo XML não encontrado:\r") + ausente + QStringLiteral("\rVerifique!"));
    }
}

// The cancellation receipt of an NFC-e at 48 columns on a network receipt printer:
// the lines in order, aligned, and data that looks like tags printed as letters.
TEST_P(ImpressaoNFeTest, CupomDeCancelamentoDaNFCeNaImpressoraDeRede)
{
    Empresa(QStringLiteral("nome='Livraria São <b>João</b>', cgc='11222333000181'"));
    Ouvinte ouvinte;
    core::principal().vImpPed = QStringLiteral("127.0.0.1:%1").arg(ouvinte.porta());
    core::principal().vMiniImpPed = QStringLiteral("Epson");
    core::principal().vUsuario = QStringLiteral("MARIA");
    const QString chave = QStringLiteral("35260311222333000181650020000001231000012345");
    {
        ScopedUi ui;
        // Whatever happens, the listener is let go.
        struct Solta {
            int porta;
            ~Solta()
            {
                const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_port = htons(quint16(porta));
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                [[maybe_unused]] const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
                ::close(fd);
            }
        } solta{ouvinte.porta()};
        form_->ImprimeCupomCancNFCe(2, 123, QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)), QStringLiteral("5678"),
                                    chave, QStringLiteral("135260000012345"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    const QByteArray bytes = ouvinte.recebido();
    const QByteArray esperadas[] = {
        QByteArray(48, '='),
        QByteArray(12, ' ') + "LIVRARIA SAO <B>JOAO</B>",
        QByteArray(14, ' ') + "CNPJ: 11222333000181",
        QByteArray(11, ' ') + "CANCELAMENTO DE NFCE # 123",
        "Chave NFCe  :",
        chave.toLatin1(),
        "Dt Registro : 04/03/26 10:11:12",
        "Nr Protocolo: 135260000012345",
        QByteArray("Filial: 001  Pedido: 5678         Usu\xa0rio: MARIA"),
    };
    for (const QByteArray& e : esperadas)
        EXPECT_TRUE(bytes.contains(e)) << e.toStdString() << "\n" << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray("N\xa3mero NFCe : 123 S\x82rie: 2"))) << bytes.toStdString();
}

// The prints and e-mails of events read from the event files an authority
// returns (procEventoNFe): a correction letter and a cancellation of a document of
// March 2024, with the installation's event report.
class EventoImpressoTest : public ImpressaoNFeTest {
protected:
    void SetUp() override
    {
        ImpressaoNFeTest::SetUp();
        QDir().mkpath(Pasta() + QStringLiteral("report"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NVX_PASTA_PROGRAMA "/Report/EVENTOS.fr3"),
                                Pasta() + QStringLiteral("report/EVENTOS.fr3")));
        ASSERT_TRUE(QDir().mkpath(mes()));
        device::CupsServico fila;
        fila.enviaDocumento = [this](const QString& f, const QString&, const QByteArray&, const QString&, int) {
            filas_ << f;
        };
        device::setCupsServico(fila);
        Cfg(QStringLiteral("imprnf='LASER_NF'"));
        Empresa(QStringLiteral("nome='LIVRARIA', danfe_simplificado=?"), {false});
    }
    void TearDown() override
    {
        device::setCupsServico({});
        ImpressaoNFeTest::TearDown();
    }
    // The event file `fixture` copied into the month folder as `nome`.
    void Evento(const char* fixture, const QString& nome)
    {
        const QString origem = QStringLiteral(NVX_DADOS_EVENTOS "/") + QLatin1String(fixture);
        ASSERT_EQ(invoicing::teste::XmllintSchema(origem, QStringLiteral("procEventoNFe_v1.00.xsd")), QString());
        ASSERT_TRUE(QFile::copy(origem, mes() + nome));
    }
    QString mes() const { return Notas() + QStringLiteral("/202403/"); }
    static QString textoPdf(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static inline const QString chave = QStringLiteral("35240311222333000181550010000012341000012346");
    static inline const QDate emissao{2024, 3, 12};
    QStringList filas_;
};

// What the e-mail form showed before it was closed unsent.
struct FormEmail {
    QString para, assunto, operacao;
    QStringList anexos;
};

std::function<int(QDialog&)> LeFormEmail(FormEmail& lido)
{
    return [&lido](QDialog& d) {
        auto* f = dynamic_cast<mail::TFrmEmail*>(&d);
        if (f) {
            lido = {f->Emailto->text(), f->EdAssunto->text(), f->LblOp->text(), f->Anexos};
        }
        return 0;
    };
}

// The letter's PDF under its base name, rendered from the report file even with the
// banded DANFE, found and printed whatever the case of the file's extension; the
// component's own file name never stays behind.
TEST_P(EventoImpressoTest, CartaDeCorrecaoImpressaEEnviada)
{
    Empresa(QStringLiteral("mod_danfe=1"));
    const QString base = chave + QStringLiteral("01-CCE");
    Evento("cce-procEventoNFe.xml", base + QStringLiteral(".xml"));
    {
        ScopedUi ui;
        ASSERT_TRUE(form_->ImprimeEvento(QStringLiteral("GravarPDF"), QStringLiteral("Carta"), base, emissao))
            << form_->Memo->toPlainText().toStdString();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    const QString pdf = mes() + base + QStringLiteral(".PDF");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(mes()).entryList().join(QLatin1Char(',')).toStdString();
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Onde se le Rua A, leia-se Rua B"))) << texto.toStdString();
    EXPECT_TRUE(QString(texto).remove(QLatin1Char(' ')).contains(chave));
    EXPECT_TRUE(QDir(mes()).entryList({QStringLiteral("110110*")}).isEmpty());
    EXPECT_TRUE(filas_.isEmpty());

    // "Imprimir" also prints, from the preview's own button, on the DANFE queue.
    {
        ScopedUi ui;
        ui.onModal([](QDialog& d) {
            nvx::testing::click(d, QStringLiteral("Print"));
            return 0;
        });
        EXPECT_TRUE(form_->ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Carta"), base, emissao));
    }
    EXPECT_EQ(filas_, QStringList{QStringLiteral("LASER_NF")});

    // The e-mail of the letter: the PDF written again when it is missing, the event's
    // XML and PDF attached, the Part's subject.
    ASSERT_TRUE(QFile::remove(pdf));
    FormEmail lido;
    {
        ScopedUi ui;
        ui.onModal(LeFormEmail(lido));
        EXPECT_TRUE(form_->EmailCarta(base, mes() + base, QStringLiteral("ana@cliente.com.br"), QStringLiteral("1234"),
                                      QStringLiteral("1"), QStringLiteral("Onde se le Rua A, leia-se Rua B"),
                                      QStringLiteral("ANA"), emissao));
    }
    EXPECT_EQ(lido.para, QStringLiteral("ana@cliente.com.br"));
    EXPECT_EQ(lido.operacao, QStringLiteral("Carta: "));
    EXPECT_EQ(lido.assunto, QStringLiteral("Carta de Correção Eletrônica: 1234 - LIVRARIA"));
    EXPECT_TRUE(lido.anexos.contains(mes() + base + QStringLiteral(".xml"))) << lido.anexos.join(u',').toStdString();
    EXPECT_TRUE(lido.anexos.contains(pdf)) << lido.anexos.join(u',').toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));

    // Without the event's file: the Part's messages, no PDF, no form.
    const QString outra = chave + QStringLiteral("02-CCE");
    {
        ScopedUi ui;
        EXPECT_FALSE(form_->ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Carta"), outra, emissao));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Arquivo XML do Evento não encontrado")});
    }
    {
        ScopedUi ui;
        EXPECT_FALSE(form_->EmailCarta(outra, mes() + outra, QStringLiteral("ana@cliente.com.br"), QStringLiteral("1234"),
                                       QStringLiteral("1"), QString(), QStringLiteral("ANA"), emissao));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Arquivo XML não encontrado.")});
    }
    EXPECT_FALSE(QFileInfo::exists(mes() + outra + QStringLiteral(".PDF")));
}

// The cancellation's e-mail from the document's name: its event file in the month
// folder of the issue, its PDF written when missing; without the event file, the
// print's message, then "Arquivo PDF não gerado." and no form.
TEST_P(EventoImpressoTest, CancelamentoEnviadoComOPdfDoEvento)
{
    const QString base = chave + QStringLiteral("-Canc");
    Evento("canc-procEventoNFe.xml", base + QStringLiteral(".XML"));
    FormEmail lido;
    {
        ScopedUi ui;
        ui.onModal(LeFormEmail(lido));
        EXPECT_TRUE(form_->EmailCanc(chave + QStringLiteral("-nfe.xml"), QStringLiteral("ana@cliente.com.br"),
                                     QStringLiteral("1234"), QStringLiteral("1"), QStringLiteral("ANA"), emissao))
            << form_->Memo->toPlainText().toStdString();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    const QString pdf = mes() + base + QStringLiteral(".PDF");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(mes()).entryList().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(textoPdf(pdf).contains(QStringLiteral("135240000054322"))); // the event's protocol
    EXPECT_TRUE(QDir(mes()).entryList({QStringLiteral("110111*")}).isEmpty());
    EXPECT_EQ(lido.operacao, QStringLiteral("Canc NFe: "));
    EXPECT_EQ(lido.assunto, QStringLiteral("Cancelamento de NF Eletrônica: 1234 - LIVRARIA"));
    EXPECT_TRUE(lido.anexos.contains(mes() + base + QStringLiteral(".XML"))) << lido.anexos.join(u',').toStdString();
    EXPECT_TRUE(lido.anexos.contains(pdf));
    EXPECT_TRUE(filas_.isEmpty());

    ASSERT_TRUE(QFile::remove(pdf));
    ASSERT_TRUE(QFile::remove(mes() + base + QStringLiteral(".XML")));
    ScopedUi ui;
    EXPECT_FALSE(form_->EmailCanc(chave + QStringLiteral("-nfe.xml"), QStringLiteral("ana@cliente.com.br"),
                                  QStringLiteral("1234"), QStringLiteral("1"), QStringLiteral("ANA"), emissao));
    EXPECT_EQ(ui.texts(),
              (QStringList{QStringLiteral("Arquivo XML do Evento não encontrado"), QStringLiteral("Arquivo PDF não gerado.")}));
}

NVX_INSTANTIATE_DB_TEST(EventoImpressoTest);

NVX_INSTANTIATE_DB_TEST(ImpressaoNFeTest);

} // namespace
