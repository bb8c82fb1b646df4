// The program's start-up as a person sees it, through its whole run (the function
// main calls) on a program folder laid out by the installation tool: from the start
// to the login window painted, and from the login answered to the main window
// painted. On a new installation and on one with the demo catalog of 1,000,000
// products (NVX_BENCH_PRODUTOS for another size), on SQLite and, when the test server
// is configured, PostgreSQL. Each installation is made once and serves every
// iteration: the first iteration is the support user's first login (the password is
// set on it), the later ones log in with that password.
#include "app/programa.h"
#include "bench/basebench.h"
#include "core/principal/nvaplicacao.h"
#include "core/sistema/norvanecfg.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/roteirotelas.h"
#include "platform/testing/screendriver.h"
#include "tools/nvinstala/instalacao.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace nvx;
namespace nt = nvx::testing;

namespace {

const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const QString Usuario = QStringLiteral("SUPORTE");
const QString Senha = QStringLiteral("BENCH1");

// A program folder made by the installation tool, with its database.
struct Instalacao {
    std::unique_ptr<QTemporaryDir> dir;
    QString pasta;
    QString banco;      // the server database, on PostgreSQL
    bool senha = false; // the support user's password already set
    QString erro;       // why the folder could not be made
};

std::map<std::pair<int, int>, Instalacao> instalacoes;

// As `nvinstala banco` (after `nvinstala cfg` on PostgreSQL, the program folder
// being the server folder too) and, with products, `nvinstala demo`.
Instalacao& instalacao(db::Backend backend, int produtos)
{
    Instalacao& i = instalacoes[{int(backend), produtos}];
    if (i.dir)
        return i;
    i.dir = std::make_unique<QTemporaryDir>();
    i.pasta = i.dir->path() + QStringLiteral("/nvx-dados");
    bool ok = false;
    if (backend == db::Backend::PostgreSQL) {
        i.banco = QStringLiteral("nvx_bench_inicio_%1_%2").arg(QCoreApplication::applicationPid()).arg(produtos);
        const db::ConnectionParams p = nt::postgresParams(i.banco);
        QDir().mkpath(i.pasta);
        QFile ini(i.pasta + QStringLiteral("/nvx.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Banco]\nLoginServidor=%1\n").arg(p.user).toUtf8());
        ini.close();
        const core::NorvaneCfg cfg{p.host + QLatin1Char(':') + QString::number(p.port), i.pasta, p.password, i.banco};
        ok = instalacao::gravaCfg(i.pasta, cfg, &i.erro) && instalacao::criaBancoServidor(i.pasta, &i.erro);
    } else {
        ok = instalacao::criaBancoLocal(i.pasta, &i.erro);
    }
    if (ok && produtos > 0)
        ok = instalacao::geraCatalogoDemo(i.pasta, produtos, {}, &i.erro);
    if (!ok && i.erro.isEmpty())
        i.erro = QStringLiteral("a instalação falhou");
    installSettings().clear();
    return i;
}

void removeInstalacoes()
{
    for (auto& [chave, i] : instalacoes) {
        if (i.banco.isEmpty())
            continue;
        try {
            db::Connection admin;
            admin.open(nt::postgresParams(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(i.banco));
        } catch (const std::exception&) {
        }
    }
    instalacoes.clear();
}

// The moments of one run, in seconds from the program's start, taken from the
// events the windows get: the login window's first painting, the last answer given
// to the login, and the main window's first painting in the program's own message
// loop once the login window has closed (the start-up's work all done: a painting
// from a progress update inside it does not count).
class Marcos : public QObject {
public:
    // The program starts now.
    void inicia() { relogio_.start(); }

    double agora() const { return relogio_.nsecsElapsed() / 1e9; }

    double login = 0;
    double respondido = 0;
    double principal = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            const QString janela = static_cast<QWidget*>(o)->window()->objectName();
            if (login == 0 && janela == QLatin1String("FrmSenha"))
                login = agora();
            else if (loginFechado_ && principal == 0 && janela == QLatin1String("FrmPrincipal")
                     && QThread::currentThread()->loopLevel() == 1)
                principal = agora();
        } else if (e->type() == QEvent::Hide && login > 0 && o->objectName() == QLatin1String("FrmSenha")) {
            loginFechado_ = true;
        }
        return false;
    }

private:
    QElapsedTimer relogio_;
    bool loginFechado_ = false;
};

// The login as the support user types it: the name and the password (none on the
// first login) with Enter; on the first login the new password typed twice in the
// dialog that opens over the login window; the branch confirmed when offered. Then,
// once the main window has been painted, the window closed. Each answer is stamped just before
// its Enter or click.
void roteiro(nt::RoteiroTelas& r, Marcos& m, bool comSenha)
{
    r.quando(QStringLiteral("FrmSenha"), [&m, comSenha](QWidget& w) {
        auto& usuario = nt::child<QLineEdit>(w, QStringLiteral("EdtUsuario"));
        usuario.setFocus();
        nt::digita(usuario, Usuario);
        auto& senha = nt::child<QLineEdit>(w, QStringLiteral("EdtSenha"));
        senha.setFocus();
        if (comSenha)
            nt::digita(senha, Senha);
        m.respondido = m.agora();
        nt::pressKey(senha, Qt::Key_Return);
    });
    r.talvez(
        QStringLiteral("a nova senha, na frente do login"),
        [](QWidget& w) { return w.objectName() == QLatin1String("FrmAltSen"); },
        [&m](QWidget& w) {
            for (const char* nome : {"EdtSenha", "EdtConf"}) {
                auto& campo = nt::child<QLineEdit>(w, QString::fromLatin1(nome));
                campo.setFocus();
                nt::digita(campo, Senha);
            }
            m.respondido = m.agora();
            nt::pressKey(nt::child<QLineEdit>(w, QStringLiteral("EdtConf")), Qt::Key_Return);
        });
    r.talvez(
        QStringLiteral("a filial do login"),
        [](QWidget& w) {
            return w.objectName() == QLatin1String("FrmSenha")
                   && nt::child<QComboBox>(w, QStringLiteral("EdtFilial")).isVisible();
        },
        [&m](QWidget& w) {
            m.respondido = m.agora();
            nt::click(w, QStringLiteral("BtOk"));
        });
    // The main window painted and waiting for a command in the program's own loop.
    r.quando(
        QStringLiteral("a janela principal pintada"),
        [&m](QWidget& w) {
            return m.principal > 0 && w.objectName() == QLatin1String("FrmPrincipal")
                   && !QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() == 1;
        },
        [](QWidget& w) { w.close(); });
}

// The failures the test helpers have reported so far (outside any test they land in
// the ad hoc result).
int falhas()
{
    const ::testing::TestResult& r = ::testing::UnitTest::GetInstance()->ad_hoc_test_result();
    int n = 0;
    for (int k = 0; k < r.total_part_count(); ++k)
        n += r.GetTestPartResult(k).failed() ? 1 : 0;
    return n;
}

enum class Trecho { AteLogin, AtePrincipal };

void inicio(benchmark::State& state, db::Backend backend, int produtos, Trecho trecho)
{
    if (backend == db::Backend::PostgreSQL && !nt::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
        return;
    }
    Instalacao& i = instalacao(backend, produtos);
    if (!i.erro.isEmpty()) {
        state.SkipWithError(i.erro.toStdString().c_str());
        return;
    }
    qputenv("NVX_HOME", i.pasta.toUtf8());
    auto& app = *static_cast<core::NvAplicacao*>(QCoreApplication::instance());
    for (auto _ : state) {
        const int antes = falhas();
        int rc = -1;
        QStringList mensagens;
        bool concluido = false;
        Marcos m;
        {
            nt::UiTelasReais ui;
            nt::RoteiroTelas r;
            roteiro(r, m, i.senha);
            app.installEventFilter(&m);
            m.inicia();
            rc = Programa(app);
            app.removeEventFilter(&m);
            concluido = r.concluido();
            mensagens = ui.texts();
        }
        installSettings().clear();
        if (concluido)
            i.senha = true;
        QString erro;
        if (rc != 0 || !concluido || falhas() != antes)
            erro = QStringLiteral("o início não chegou à janela principal (código %1)").arg(rc);
        else if (!mensagens.isEmpty())
            erro = QStringLiteral("mensagens no início: ") + mensagens.join(QStringLiteral(" | "));
        if (!erro.isEmpty()) {
            state.SkipWithError(erro.toStdString().c_str());
            break;
        }
        state.SetIterationTime(trecho == Trecho::AteLogin ? m.login : m.principal - m.respondido);
    }
    qunsetenv("NVX_HOME");
}

void registra()
{
    const struct {
        const char* nome;
        db::Backend backend;
    } motores[] = {{"SQLite", db::Backend::SQLite}, {"PostgreSQL", db::Backend::PostgreSQL}};
    const struct {
        const char* nome;
        Trecho trecho;
    } trechos[] = {{"BM_AteLogin", Trecho::AteLogin}, {"BM_LoginAtePrincipal", Trecho::AtePrincipal}};
    for (const auto& motor : motores)
        for (const int produtos : {0, Produtos})
            for (const auto& t : trechos) {
                const std::string nome = std::string(t.nome) + '/' + motor.nome + '/'
                                         + (produtos ? std::to_string(produtos) + "_produtos" : std::string("nova"));
                benchmark::RegisterBenchmark(nome.c_str(), inicio, motor.backend, produtos, t.trecho)
                    ->UseManualTime()
                    ->Iterations(5)
                    ->Unit(benchmark::kMillisecond);
            }
}

} // namespace

// The program's own application object, as main makes it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::NvAplicacao app(argc, argv);
    registra();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeInstalacoes();
    return 0;
}
