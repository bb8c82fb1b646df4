// The component prepared for each operation: model, providers, waits, state and
// environment, the emission form by the company's contingency mode, the sealed
// certificate password and CSC opened only for the component, and the folders by
// the document's month with DIRNFE filled by one bound update and checked for
// values this workstation cannot reach.
#include "emissaotest.h"
#include "platform/testing/printto.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace nvx;
using namespace nvx::nfe;
using nvx::invoicing::PastaNotasFiscais;

namespace {

// Each row is joined to the fixed base folder /opt/nvx/. Backslashes become slashes, a closing
// separator is dropped and a relative value goes under the base, so "dados\NFE\" gives
// /opt/nvx/dados/NFE. Drive letters and network shares are refused whichever way their slashes
// lean.
TEST(PastaNotasFiscais, SeparadoresPastaRelativaEValoresDoWindows)
{
    const struct {
        const char* dirnfe;
        const char* pasta;   // empty: refused
    } casos[] = {
        {"/srv/nfe", "/srv/nfe"},
        {"/srv/nfe/", "/srv/nfe"},
        {"/srv\\nfe\\loja1", "/srv/nfe/loja1"},
        {"NFE", "/opt/nvx/NFE"},
        {"dados\\NFE\\", "/opt/nvx/dados/NFE"},
        {"C:\\NVX\\NFE", ""},
        {"c:/nvx/nfe", ""},
        {"\\\\servidor\\nfe", ""},
        {"//servidor/nfe", ""},
    };
    for (const auto& c : casos) {
        const QString dirnfe = QString::fromUtf8(c.dirnfe);
        // The first character of the expected text picks the branch: an empty text means the call
        // has to throw, and the row ends in the try block below.
        if (*c.pasta) {
            EXPECT_EQ(PastaNotasFiscais(dirnfe, QStringLiteral("/opt/nvx/")), QString::fromUtf8(c.pasta)) << c.dirnfe;
            continue;
        }
        try {
            PastaNotasFiscais(dirnfe, QStringLiteral("/opt/nvx/"));
            ADD_FAILURE() << c.dirnfe << " accepted";
        } catch (const std::exception& e) {
            // The message quotes the value as it was typed, before separators are changed, so
            // "C:\NVX\NFE" keeps its backslashes in the text the user reads.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("A pasta das notas fiscais (DIRNFE) não é válida nesta estação: ") + dirnfe);
        }
    }
}

// Adds nothing to the base fixture, which supplies form_, Empresa(), Pasta() and the other
// helpers. The separate name gives these tests a suite of their own to instantiate below.
class ConfiguraNFeTest : public nvx::testing::EmissaoTest {};

// Configures one form three times in a row, as "NC", "NE" and "CE", so the later checks also show
// that a setting from the previous document kind does not stay behind.
TEST_P(ConfiguraNFeTest, ComponentePreparadoParaOTipoDeDocumento)
{
    invoicing::TFrmNFE& f = *form_;
    f.ConfiguraNFe(QStringLiteral("NC"), QStringLiteral("Nota"), QDate(2025, 11, 20));
    // Taken once and read after each later ConfiguraNFe. The checks therefore need the component
    // to keep the same configuration object from call to call.
    TConfiguracoesNFe& conf = f.NvNFe->Configuracoes();
    EXPECT_EQ(conf.Geral().ModeloDF(), moNFCe);
    EXPECT_EQ(conf.Geral().VersaoDF, ve400);
    EXPECT_EQ(conf.Geral().SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(conf.Geral().SSLXmlSignLib(), xsMsXml);
    EXPECT_EQ(f.NvNFe->SSL().SSLType, LT_TLSv1_2);
    EXPECT_FALSE(conf.Geral().ExibirErroSchema);
    EXPECT_EQ(conf.Geral().FormatoAlerta(), QStringLiteral("[ %TAGNIVEL%%TAG% ] %DESCRICAO% - %MSG%"));
    EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("SP"));
    EXPECT_EQ(conf.WebServices().Ambiente, taHomologacao);
    EXPECT_EQ(conf.WebServices().Tentativas(), 10);
    EXPECT_EQ(conf.WebServices().IntervaloTentativas(), 3000u);
    EXPECT_EQ(conf.WebServices().AguardarConsultaRet, 5000u);
    EXPECT_TRUE(conf.WebServices().AjustaAguardaConsultaRet);
    EXPECT_FALSE(conf.WebServices().Visualizar);
    EXPECT_EQ(conf.Certificados().NumeroSerie(), QStringLiteral("0A1B2C"));
    // The component must receive the opened password: the comparison is with the plain test value,
    // not with the sealed text.
    EXPECT_EQ(conf.Certificados().Senha(), QByteArray(CertificadosDeTeste::senha));
    EXPECT_EQ(conf.Geral().IdCSC(), QStringLiteral("000001"));
    EXPECT_EQ(conf.Geral().CSC(), nvx::testing::CSCTeste);
    EXPECT_EQ(conf.Geral().FormaEmissao, teNormal);
    // The folder follows the document's date, never the clock.
    EXPECT_EQ(f.caminhoXML, Notas() + QStringLiteral("/202511"));
    EXPECT_TRUE(QDir(f.caminhoXML).exists());
    // The save path ends in a slash while the event path on the next line does not. Code that
    // joins file names to either one depends on this difference.
    EXPECT_EQ(conf.Arquivos().PathSalvar(), f.caminhoXML + QLatin1Char('/'));
    EXPECT_EQ(conf.Arquivos().PathEvento, f.caminhoXML);
    EXPECT_EQ(conf.Arquivos().PathSchemas(), Pasta() + QStringLiteral("Schemas/"));

    // NF-e in production; "CE" is configured as NFC-e; the NFC-e code only for "NC".
    Empresa(QStringLiteral("homologacao=?, estado='BA'"), {false});
    // Empties the CSC that the "NC" call loaded. Without this the old value would still be there,
    // and the empty CSC expected below could not show that "NE" leaves it alone.
    f.NvNFe->Configuracoes().Geral().SetCSC(QString());
    f.ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate(2026, 1, 2));
    EXPECT_EQ(conf.Geral().ModeloDF(), moNFe);
    EXPECT_EQ(conf.WebServices().Ambiente, taProducao);
    EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("BA"));
    EXPECT_EQ(conf.Geral().CSC(), QString());
    {
        // The SAT page receipt of a workstation without its printer is told, and the
        // configuration goes on.
        nvx::testing::ScopedUi ui;
        f.ConfiguraNFe(QStringLiteral("CE"), QStringLiteral("SAT"), QDate(2026, 1, 2));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique"));
    }
    // The "NE" call had left moNFe here, so finding moNFCe shows that the model was still set
    // although the printer message came up.
    EXPECT_EQ(conf.Geral().ModeloDF(), moNFCe);
}

// The company's mode decides first, then the state, unless the main window names a service. SP in
// mode 1 gives teSVCAN, but the same row with "SVC-RS" chosen gives teSVCRS.
TEST_P(ConfiguraNFeTest, FormaDeEmissaoPeloModoDeContingencia)
{
    invoicing::TFrmNFE& f = *form_;
    // The order of the rows matters. Mode 5 is unknown and leaves the form as it was, so the last
    // row expects the teFSDA set by the row before it.
    const struct {
        const char* caso;
        int contingencia;
        const char* estado;
        const char* forma;   // FormaEmissao of the main window
        TdfTipoEmissao esperada;
    } casos[] = {
        {"normal", 0, "SP", "Normal", teNormal},
        {"SVC de SP", 1, "SP", "Normal", teSVCAN},
        {"SVC da BA", 1, "BA", "Normal", teSVCRS},
        {"SVC do RN", 1, "RN", "Normal", teSVCRS},
        {"SVC escolhido", 1, "SP", "SVC-RS", teSVCRS},
        {"FS-DA", 2, "SP", "Normal", teFSDA},
        {"desconhecido mantém", 5, "SP", "Normal", teFSDA},
    };
    for (const auto& c : casos) {
        Empresa(QStringLiteral("contingencia=?, estado=?"), {c.contingencia, QString::fromLatin1(c.estado)});
        // Set again for each row because the form outlives the loop. Otherwise the "SVC-RS" of one
        // row would still be chosen in the next.
        f.FormaEmissao = QString::fromLatin1(c.forma);
        f.ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate(2026, 3, 5));
        EXPECT_EQ(f.NvNFe->Configuracoes().Geral().FormaEmissao, c.esperada) << c.caso;
    }
}

TEST_P(ConfiguraNFeTest, PastaVaziaPreenchidaSoNaFilialDoUsuario)
{
    // A second branch with an empty folder acts as the witness: an update that forgot to filter by
    // branch would fill this row too.
    exec(QStringLiteral("insert into empresa (filial, nome, estado, dirnfe) values ('002', 'OUTRA', 'SP', '')"));
    Empresa(QStringLiteral("dirnfe=null"));
    form_->DefineCaminho(QDate(2026, 3, 5));
    EXPECT_EQ(scalar(QStringLiteral("select dirnfe from empresa where filial='001'")).toString(), Notas());
    // An empty QString equals a null one, so this check accepts either an empty text or a null in
    // the column.
    EXPECT_EQ(scalar(QStringLiteral("select dirnfe from empresa where filial='002'")).toString(), QString());
    EXPECT_EQ(form_->caminhoXML, MesDocumentos());
    EXPECT_TRUE(QDir(MesDocumentos()).exists());
    // The shared company row was not moved nor left in edit.
    EXPECT_EQ(core::DM->Empr[QStringLiteral("FILIAL")].asString(), QStringLiteral("001"));
    EXPECT_FALSE(core::DM->Empr.editing());

    // A Windows folder stops before anything is used.
    Empresa(QStringLiteral("dirnfe=?"), {QStringLiteral("F:\\NFE")});
    EXPECT_EQ(erroDe([&] { form_->ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate(2026, 3, 5)); }),
              QStringLiteral("A pasta das notas fiscais (DIRNFE) não é válida nesta estação: F:\\NFE"));
    // Building a document stops at its first step, saying why, with no file written.
    invoicing::ArgumentosNFe a;
    // Only the date is filled in. The other arguments can keep their defaults because the build
    // ends at the folder check before it needs them.
    a.DtEmissao = QDate(2026, 3, 5);
    EXPECT_EQ(form_->CriarXML(a), QStringLiteral("Erro ao criar o XML da Nota Fiscal:\rConfiguração NFe\r"
                                                 "A pasta das notas fiscais (DIRNFE) não é válida nesta estação: F:\\NFE"));
    EXPECT_EQ(form_->NvNFe->NotasFiscais().Count(), 0);
    // A folder that cannot be created says which.
    Empresa(QStringLiteral("dirnfe=?"), {QStringLiteral("/proc/nvx-nao-pode")});
    // Linux does not let directories be created under /proc, even by root, so the failure does not
    // depend on which user runs the tests. March 2026 adds 202603 to the path.
    EXPECT_EQ(erroDe([&] { form_->DefineCaminho(QDate(2026, 3, 5)); }),
              QStringLiteral("Não foi possível criar o diretório : /proc/nvx-nao-pode/202603"));
}

// Seals a password under a key that is then put out of reach, so the stored text is well formed
// but cannot be opened with the key in use.
TEST_P(ConfiguraNFeTest, SenhaQueEstaEstacaoNaoAbreNaoChegaAoComponente)
{
    // Sealed with another installation's key.
    QTemporaryDir outra;
    // The sealing code finds its key through this setting. It points to the other key only while
    // that key is created and the password sealed.
    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), QString(outra.path() + QStringLiteral("/k")));
    Segredo::criaChave(Segredo::arquivoChave());
    const QString alheia = Segredo::protege(QStringLiteral("segredo123"));
    // Must come back before ConfiguraNFe runs. With the other key still in place the password
    // would open and no error would appear.
    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), QString(Pasta() + QStringLiteral("nvx.key")));
    exec(QStringLiteral("update cfg set senha_cert=?"), {alheia});
    // The row was changed by SQL behind the open dataset, which keeps the old password until it is
    // refreshed.
    core::DM->CFG.refresh();
    const QString erro =
        erroDe([&] { form_->ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate(2026, 3, 5)); });
    // Only the start is compared, because the message may go on with details after the fixed part.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível abrir a senha do certificado digital guardado nesta "
                                               "estação (CFG.SENHA_CERT)")))
        << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("segredo123")));
}

TEST_P(ConfiguraNFeTest, JanelaDoHistoricoGravaEEsconde)
{
    invoicing::TFrmNFE& f = *form_;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Nota Fiscal Eletrônica"));
    EXPECT_TRUE(f.MostraMsg);
    EXPECT_EQ(f.NFiscal, QString());
    auto* ok = f.findChild<QPushButton*>(QStringLiteral("BtnOK"));
    auto* sair = f.findChild<QPushButton*>(QStringLiteral("BtnCancelar"));
    // A fatal check, since the pointers are used straight afterwards and a renamed widget would
    // otherwise crash the run.
    ASSERT_TRUE(ok && sair && f.findChild<QPlainTextEdit*>(QStringLiteral("Memo")));
    EXPECT_EQ(ok->text(), QStringLiteral("&Histórico"));
    EXPECT_EQ(sair->text(), QStringLiteral("Sair"));
    f.Memo->setPlainText(QStringLiteral("linha 1\nlinha 2"));
    f.show();
    const QString arquivo = Pasta() + QStringLiteral("historico.txt");
    {
        nvx::testing::ScopedUi ui;
        // The file answer has to be queued before the click: click() runs the handler before it
        // returns, and the handler asks for the file name at once.
        ui.answerFile(arquivo);
        ok->click();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Histórico do Processamento"));
    }
    // Compared byte by byte: the line break stays a single \n and nothing is added after the last
    // line.
    EXPECT_EQ(nvx::testing::Ler(arquivo), QByteArray("linha 1\nlinha 2"));
    EXPECT_FALSE(f.isVisible());
    // The history button has just hidden the window, so it is shown again. Otherwise the check
    // after "Sair" would pass without the button doing anything.
    f.show();
    sair->click();
    EXPECT_FALSE(f.isVisible());
}

// TEST_P bodies run only through an instantiation, so a suite without this line would test
// nothing.
NVX_INSTANTIATE_DB_TEST(ConfiguraNFeTest);

} // namespace
