// Time from the program's start to the login window, on a freshly installed
// database and on one with 1,000,000 products, on SQLite and (when the test server
// is configured) PostgreSQL. The database is prepared outside the timed part; the
// timed part is the main window's creation and its first showing up to the moment
// the login dialog opens.
#include "app/registro.h"
#include "core/principal/tfrmprincipal.h"
#include "core/sistema/norvanecfg.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/principal.h"
#include "core/sistema/semente.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>

using namespace nvx;

namespace {

struct Instalacao {
    std::unique_ptr<nvx::testing::TempDatabase> db;
    QString pasta;
};

void touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

Instalacao& instalacao(db::Backend backend, int produtos)
{
    static std::map<std::pair<int, int>, Instalacao> prontas;
    Instalacao& i = prontas[{int(backend), produtos}];
    if (i.db)
        return i;
    i.db = std::make_unique<nvx::testing::TempDatabase>(backend, esquemaCompleto());
    i.pasta = i.db->folder() + QStringLiteral("programa/");
    QDir().mkpath(i.pasta + QStringLiteral("Schemas"));
    QDir().mkpath(i.pasta + QStringLiteral("Boletos/Report"));
    touch(i.pasta + QStringLiteral("Schemas/atualizado40149.txt"));
    touch(i.pasta + QStringLiteral("Boletos/Report/Boleto.fr3"));
    {
        db::Connection c;
        c.open(i.db->params());
        core::semeiaInstalacao(c, core::PegaNrHD());
        if (produtos > 0) {
            if (backend == db::Backend::SQLite)
                c.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x+1 FROM n WHERE x<%1-1) "
                                      "INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, AUTHOR, ATIVO) SELECT printf('%06d', x), "
                                      "printf('978%010d', x), 'Titulo ' || x, 'Autor ' || (x % 5000), true FROM n")
                           .arg(produtos));
            else
                c.exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, AUTHOR, ATIVO) SELECT lpad(x::text, 6, '0'), "
                                      "'978' || lpad(x::text, 10, '0'), 'Titulo ' || x, 'Autor ' || (x % 5000), true "
                                      "FROM generate_series(0, %1 - 1) AS x")
                           .arg(produtos));
        }
    }
    if (backend == db::Backend::SQLite) {
        QFile::copy(i.db->params().file, i.pasta + QStringLiteral("nvdados.db"));
    } else {
        const db::ConnectionParams p = i.db->params();
        QFile ini(i.pasta + QStringLiteral("nvx.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Banco]\nLoginServidor=%1\n").arg(p.user).toUtf8());
        ini.close();
        installSettings().load(i.pasta);
        core::NorvaneCfg cfg{p.host + QLatin1Char(':') + QString::number(p.port), QStringLiteral("/srv/nvx"), p.password,
                             p.database};
        cfg.grava(i.pasta + QStringLiteral("norvane.cfg"));
    }
    return i;
}

void ateLogin(benchmark::State& state, db::Backend backend, int produtos)
{
    if (backend == db::Backend::PostgreSQL && !nvx::testing::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
        return;
    }
    Instalacao& i = instalacao(backend, produtos);
    qputenv("NVX_HOME", i.pasta.toUtf8());
    for (auto _ : state) {
        nvx::testing::ScopedUi ui;
        double segundos = 0;
        QElapsedTimer t;
        ui.onModal([&](QDialog&) {
            segundos = t.nsecsElapsed() / 1e9;
            return 0;
        });
        t.start();
        {
            core::TFrmPrincipal w;
            if (w.FormCreate())
                w.FormShow();
        }
        core::principal().desconecta();
        state.SetIterationTime(segundos);
    }
}

void BM_AteLogin_SQLite_Nova(benchmark::State& s) { ateLogin(s, db::Backend::SQLite, 0); }
void BM_AteLogin_SQLite_1M(benchmark::State& s) { ateLogin(s, db::Backend::SQLite, 1000000); }
void BM_AteLogin_PostgreSQL_Nova(benchmark::State& s) { ateLogin(s, db::Backend::PostgreSQL, 0); }
void BM_AteLogin_PostgreSQL_1M(benchmark::State& s) { ateLogin(s, db::Backend::PostgreSQL, 1000000); }

} // namespace

BENCHMARK(BM_AteLogin_SQLite_Nova)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AteLogin_SQLite_1M)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AteLogin_PostgreSQL_Nova)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AteLogin_PostgreSQL_1M)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    QCoreApplication::setApplicationName(QStringLiteral("nvx"));
    registraEsquemas(core::principal().schema);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
