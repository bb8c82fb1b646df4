/*
 * Drives the issuing form against a local authority server, with a fixed clock and a company row
 * in a test database. SetUp starts the server, fills the rows and only then creates the form;
 * TearDown goes the other way and checks that the server logged no failure. Helpers write
 * documents to disk and inspect the requests the server saved. For tests with two workstations,
 * Estacao starts this same program again with its inputs in environment variables, and RodaEstacao
 * rebuilds the surroundings from them in the new process.
 */
#include "emissaotest.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "documentonfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tdfewebservice.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDirIterator>
#include <cstdio>
#include <QFile>
#include <map>
#include <QProcess>
#include <QProcessEnvironment>

namespace nvx::testing {

namespace {

// A fixed moment, installed in the main process and in the second workstation alike, so results do
// not depend on the day of the run.
QDateTime RelogioDocumentos()
{
    return QDateTime(QDate(2026, 3, 5), QTime(14, 10, 0));
}

// The service as the tests drive it: short waits, no real pause between result queries.
std::unique_ptr<invoicing::TFrmNFE> NovoServico()
{
    auto f = std::make_unique<invoicing::TFrmNFE>();
    f->Tempos().TimeOut = 4000;
    f->NvNFe->WebServices().Aguardar = [](int) {};
    return f;
}

} // namespace

// A file that cannot be opened gives the same empty result as an empty one, so a missing
// falhas.txt counts as no failures in TearDown.
QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the text from the first "<nome>" to the next "</", so it suits elements without
// attributes or children. In "<infProt><cStat>100</cStat>", asking for cStat finds i = 9 and j =
// 19 and takes the 3 characters from position 16, "100".
QString Campo(const QByteArray& xml, const char* nome)
{
    const QByteArray abre = QByteArray("<") + nome + '>';
    const qsizetype i = xml.indexOf(abre);
    if (i < 0)
        return QString();
    const qsizetype j = xml.indexOf("</", i);
    return QString::fromUtf8(xml.mid(i + abre.size(), j - i - abre.size()));
}

void EmissaoTest::SetUpTestSuite()
{
    ensureApplication();
    certs = std::make_unique<CertificadosDeTeste>();
    empresa = certs->empresa();
}

void EmissaoTest::TearDownTestSuite()
{
    certs.reset();
}

void EmissaoTest::SetUp()
{
    SistemaTest::SetUp();
    autoridade_ = std::make_unique<AutoridadeDeTeste>();
    const QString erro = autoridade_->inicia(empresa, certs->caPem());
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    nfe::SubstituirRelogioServicos(RelogioDocumentos);
    // The row must exist before Empresa updates it, and Empr is opened after both so that it sees
    // the final values.
    CadastraEmpresa();
    Empresa(QStringLiteral("homologacao=?, contingencia=0, cont_nfce=0, dirnfe=?"), {true, Notas()});
    autoridade_->Estacao(*dm_);
    dm_->Empr.open();
    dm_->Empr.locate(QStringLiteral("FILIAL"), QStringLiteral("001"));
    form_ = NovoServico();
}

void EmissaoTest::TearDown()
{
    // Stations still running are killed first, since they use the server and the folder that are
    // about to go.
    for (auto& e : estacoes_)
        if (e->state() != QProcess::NotRunning) {
            e->kill();
            e->waitForFinished();
        }
    estacoes_.clear();
    form_.reset();
    nfe::SubstituirRelogioServicos({});
    // No request ever failed the stand-in's checks.
    EXPECT_EQ(QString::fromUtf8(Ler(Servidor() + QStringLiteral("falhas.txt"))), QString());
    // Destroying this removes the temporary folder, so falhas.txt has to be read before it.
    autoridade_.reset();
    SistemaTest::TearDown();
}

void EmissaoTest::CadastraEmpresa()
{
    exec(QStringLiteral("insert into empresa (filial, nome, estado) values ('001', 'LIVRARIA TESTE', 'SP')"));
}

// `sets` is spliced into the SQL as it stands, and `params` fill its question marks in order.
void EmissaoTest::Empresa(const QString& sets, const QVariantList& params)
{
    exec(QStringLiteral("update empresa set ") + sets + QStringLiteral(" where filial='001'"), params);
}

// A failed assertion here leaves only this helper; the calling test is marked as failed but goes
// on.
void EmissaoTest::Regra(int nNF, const QString& status, double segundos)
{
    ASSERT_TRUE(autoridade_->Regra(nNF, status, segundos));
}

// Uses a component of its own, so the form's list of documents is not touched. The caller gets the
// path of the file written.
QString EmissaoTest::Documento(int nNF, nfe::TdfModeloDF modelo, nfe::TdfTipoEmissao tpEmis,
                               const std::function<void(nfe::TNFe&)>& ajusta)
{
    nfe::TNvNFe gerador;
    gerador.Configuracoes().Geral().SetModeloDF(modelo);
    gerador.Configuracoes().WebServices().Ambiente = nfe::taHomologacao;
    nfe::NotaFiscal& nota = gerador.NotasFiscais().Add();
    if (modelo == nfe::moNFCe)
        nfe::teste::PreencherNFCe(nota.NFe());
    else
        nfe::teste::PreencherNFe(nota.NFe());
    nota.NFe().signature.Clear();
    nota.NFe().Ide.nNF = nNF;
    // Derives an eight-digit code from the number, so different numbers give different codes: 12
    // gives 10000084.
    nota.NFe().Ide.cNF = 10000000 + nNF * 7;
    nota.NFe().Ide.tpAmb = nfe::taHomologacao;
    nota.NFe().Ide.tpEmis = tpEmis;
    // Any emission type other than normal also carries the contingency's time and reason.
    if (tpEmis != nfe::teNormal) {
        nota.NFe().Ide.dhCont = nota.NFe().Ide.dEmi;
        nota.NFe().Ide.xJust = QStringLiteral("ERRO ACESSO WEBSERVICE");
    }
    // Runs after the defaults, so a test can override any of them, and before GerarXML, so the
    // changes reach the XML.
    if (ajusta)
        ajusta(nota.NFe());
    nota.GerarXML();
    QDir().mkpath(MesDocumentos());
    nota.GravarXML(nota.NumID() + QStringLiteral("-nfe.xml"), MesDocumentos());
    return nota.NomeArq();
}

int EmissaoTest::Pedidos() const
{
    return int(QDir(Servidor()).entryList({QStringLiteral("pedido-*")}).size());
}

// Counts requests, not occurrences, and relies on the files being numbered from 1 without gaps.
// The mark has no closing ">", so elements with attributes match, as do longer names that begin
// with `tipo`.
int EmissaoTest::Pedidos(const char* tipo) const
{
    int n = 0;
    const QByteArray marca = QByteArray("<") + tipo;
    for (int i = 1; i <= Pedidos(); ++i)
        n += Pedido(i).contains(marca) ? 1 : 0;
    return n;
}

QByteArray EmissaoTest::Pedido(int n) const
{
    return Ler(Servidor() + QStringLiteral("pedido-%1.xml").arg(n));
}

// Searches raw bytes in subfolders and hidden files too, leaving out Schemas, which is only linked
// into the folder.
QStringList EmissaoTest::ArquivosCom(const QByteArray& texto) const
{
    QStringList achados;
    QDirIterator it(Pasta(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.contains(QLatin1String("/Schemas/")))
            continue;
        if (Ler(f).contains(texto))
            achados << f;
    }
    return achados;
}

QProcess* EmissaoTest::Estacao(const QString& modo, const QString& arquivo)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NVX_ESTACAO"), modo);
    env.insert(QStringLiteral("NVX_ESTACAO_PASTA"), Pasta());
    env.insert(QStringLiteral("NVX_ESTACAO_CERT"), empresa);
    env.insert(QStringLiteral("NVX_ESTACAO_ARQUIVO"), arquivo);
    env.insert(QStringLiteral("NVX_ESTACAO_CA"), QString(ServidorLocal::certificados() + QStringLiteral("/ca.pem")));
    // A PostgreSQL database is handed over by name and an SQLite one by file; NVX_ESTACAO_PG tells
    // the child which it got.
    env.insert(QStringLiteral("NVX_ESTACAO_BANCO"), isPostgres() ? tempDb().databaseName() : tempDb().params().file);
    env.insert(QStringLiteral("NVX_ESTACAO_PG"), isPostgres() ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter makes the child run only the EstacaoSecundaria test.
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=EstacaoSecundaria.*"), QStringLiteral("--gtest_brief=1")});
    p->waitForStarted();
    estacoes_.push_back(std::move(p));
    // The process stays owned by estacoes_, so the pointer is valid until TearDown and must not be
    // deleted by the caller.
    return estacoes_.back().get();
}

namespace {

std::map<QString, std::function<bool(invoicing::TFrmNFE&, const QString&)>>& modosEstacao()
{
    // Created on first use, so a registration made during static initialisation of another source
    // file finds the map ready.
    static std::map<QString, std::function<bool(invoicing::TFrmNFE&, const QString&)>> modos;
    return modos;
}

} // namespace

// The map is not shared between processes, so the child must register the mode too. Registering
// inside the body of another test would not reach it, because the filter skips that test. A
// repeated name replaces the earlier entry.
void RegistraModoEstacao(const QString& modo,
                         std::function<bool(invoicing::TFrmNFE& servico, const QString& arquivo)> roda)
{
    modosEstacao()[modo] = std::move(roda);
}

bool RodaEstacao()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString pasta = env.value(QStringLiteral("NVX_ESTACAO_PASTA"));
    AutoridadeDeTeste::InstalacaoDaEstacao(pasta, env.value(QStringLiteral("NVX_ESTACAO_CERT")), env.value(QStringLiteral("NVX_ESTACAO_CA")));
    nfe::SubstituirRelogioServicos(RelogioDocumentos);
    db::ConnectionParams params;
    if (env.value(QStringLiteral("NVX_ESTACAO_PG")) == QLatin1String("1")) {
        params = postgresParams(env.value(QStringLiteral("NVX_ESTACAO_BANCO")));
    } else {
        params.backend = db::Backend::SQLite;
        params.file = env.value(QStringLiteral("NVX_ESTACAO_BANCO"));
    }
    db::Connection c;
    c.open(params);
    core::Principal& p = core::principal();
    p.Dirdados = pasta;
    p.vFilial = QStringLiteral("001");
    core::TDM dm(c);
    core::DM = &dm;
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
    dm.CFG.setSql(QStringLiteral("select * from cfg"));
    dm.CFG.open();
    bool ok = false;
    {
        ScopedUi ui;
        auto form = NovoServico();
        const QString modo = env.value(QStringLiteral("NVX_ESTACAO"));
        // Registered modes are looked up first, so one named "reenvio" would take the place of the
        // built-in one. A name that is neither registered nor "reenvio" issues the given file.
        if (const auto proprio = modosEstacao().find(modo); proprio != modosEstacao().end()) {
            ok = proprio->second(*form, env.value(QStringLiteral("NVX_ESTACAO_ARQUIVO")));
        } else if (modo == QLatin1String("reenvio")) {
            // The other workstation may have sent every row already; the test
            // that started this one checks the rows and the requests.
            form->EnviarNFCeOffLine();
            ok = true;
        } else {
            const QString arquivo = env.value(QStringLiteral("NVX_ESTACAO_ARQUIVO"));
            ok = form->EmitirNFe(QStringLiteral("NE"), arquivo, QStringLiteral("8"));
            if (!ok)
                std::fprintf(stderr, "%s\n%s\n", qPrintable(form->MsgMotivo), qPrintable(form->MsgRetorno));
        }
    }
    // The inner block has already destroyed the form. The clock object uses `c`, and core::DM
    // points at the local `dm`, so both are released before those locals go out of scope.
    p.fDataHoraServidor.reset();
    core::DM = nullptr;
    return ok;
}

} // namespace nvx::testing

// The second workstation of the tests that need one: run only when a test started
// this program as one.
TEST(EstacaoSecundaria, Roda)
{
    if (qEnvironmentVariableIsEmpty("NVX_ESTACAO"))
        GTEST_SKIP() << "only as a second workstation";
    EXPECT_TRUE(nvx::testing::RodaEstacao());
}
