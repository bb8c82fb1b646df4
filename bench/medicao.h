#pragma once
// What the benchmarks that print their own figures share: rows inserted in batches
// of bound multi-row statements, and the median time of a few runs.
#include "bench/repouso.h"
#include "core/bib/bib_codigos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"

#include <QElapsedTimer>
#include <cstdio>
#include <exception>
#include <memory>

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace nvx::bench {

// `linhas` rows of `colunas` values each, `valores` giving the values of row i.
inline void insereEmLotes(db::Connection& c, const QString& insercao, int colunas, int linhas,
                          const std::function<void(int, QVariantList&)>& valores)
{
    const int lote = std::max(1, 900 / colunas);
    const QString tupla = QLatin1Char('(') + QStringList(colunas, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QVariantList v;
    for (int i = 0; i < linhas; i += lote) {
        const int n = std::min(lote, linhas - i);
        v.clear();
        for (int k = 0; k < n; ++k)
            valores(i + k, v);
        c.exec(insercao + QStringLiteral(" values ") + QStringList(n, tupla).join(QLatin1Char(',')), v);
    }
}

// The median of `vezes` runs of `f`, in milliseconds.
inline double mediana(int vezes, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The rows of `sql` read straight through the driver, every value of every row, as
// the program reads the rows it lists; throws with the driver's message on failure.
inline int LinhasNoDriver(db::Connection& c, const QString& sql, const QVariantList& params)
{
    QSqlQuery r(c.database());
    r.setForwardOnly(true);
    r.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        r.bindValue(i, c.toDb(params[i]));
    if (!r.exec())
        throw std::runtime_error(r.lastError().text().toStdString());
    int n = 0;
    const int colunas = r.record().count();
    while (r.next()) {
        for (int i = 0; i < colunas; ++i)
            r.value(i);
        ++n;
    }
    return n;
}

// One line of figures: the routine's time beside its baseline's, and whether it is
// within 1.5 times the baseline and, on SQLite, under 2 s.
inline void ComparaComDriver(const char* motor, const char* medida, int linhas, double programa, double base, bool sqlite)
{
    const double razao = programa / std::max(base, 0.001);
    const bool ok = razao <= 1.5 && (!sqlite || programa < 2000);
    std::printf("%-10s %-34s %7d linhas %9.1f ms  (driver %8.1f ms)  razão %5.2f <= 1.5%s  %s\n", motor, medida, linhas,
                programa, base, razao, sqlite ? " e < 2 s" : "", ok ? "atendida" : "NAO atendida");
    std::fflush(stdout);
}

// A generated base of every table on `backend`, filled by `preenche` (its time
// printed with `resumo`), with the data module on it and the logged-in user BENCH in
// branch "001"; all put back when it goes.
class BaseMedida {
public:
    BaseMedida(db::Backend backend, const std::function<void(db::Connection&)>& preenche, const QString& resumo)
        : base_(backend, nvx::testing::esquemaCompleto())
    {
        QElapsedTimer geracao;
        geracao.start();
        c.open(base_.params());
        c.setSchema(&nvx::testing::esquemaCompleto());
        preenche(c);
        if (backend == db::Backend::PostgreSQL)
            c.exec(QStringLiteral("analyze"));
        baseEmRepouso(c);
        std::printf("%-10s base gerada em %.1f s (%s)\n", backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite",
                    geracao.elapsed() / 1000.0, qPrintable(resumo));
        dm = std::make_unique<core::TDM>(c);
        core::DM = dm.get();
        core::Principal& p = core::principal();
        p.vFilial = QStringLiteral("001");
        p.vUsuario = QStringLiteral("BENCH");
        p.vTrue = QStringLiteral("true");
        p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
        dm->AbreTabelasAuxiliares();
    }
    ~BaseMedida()
    {
        core::principal().fDataHoraServidor.reset();
        core::DM = nullptr;
    }
    BaseMedida(const BaseMedida&) = delete;
    BaseMedida& operator=(const BaseMedida&) = delete;

private:
    nvx::testing::TempDatabase base_;

public:
    db::Connection c;
    std::unique_ptr<core::TDM> dm;
};

// The EAN-13 of the i-th book (1 .. 999), with its check digit.
inline QString EanDoLivro(int i)
{
    return Bib::FormataEAN13(QStringLiteral("978853590%1").arg(i, 3, 10, QLatin1Char('0')));
}

// The longest time in milliseconds between two passes of the event loop while `f` runs
// (to within 5 ms: a timer firing on every pass would keep the processor busy while
// the work waits on the network, slowing what it measures).
inline double MaiorIntervalo(const std::function<void()>& f)
{
    QElapsedTimer desde;
    qint64 maior = 0;
    QTimer t;
    t.setTimerType(Qt::PreciseTimer);
    t.setInterval(5);
    QObject::connect(&t, &QTimer::timeout, [&] { maior = std::max(maior, desde.restart()); });
    desde.start();
    t.start();
    f();
    t.stop();
    return double(std::max(maior, desde.elapsed()));
}

// Runs `mede` on SQLite and, when the test server is configured, on PostgreSQL; a
// failure is printed ("falha: ...") and the run answers 1.
inline int nosDoisMotores(const std::function<void(db::Backend)>& mede)
{
    nvx::testing::ensureApplication();
    try {
        mede(db::Backend::SQLite);
        if (nvx::testing::postgresConfigured())
            mede(db::Backend::PostgreSQL);
        else
            std::printf("PostgreSQL   sem servidor de teste configurado (NVX_TEST_PG_HOST)\n");
    } catch (const db::DbError& e) {
        std::printf("falha: %s\n", qPrintable(e.messageWithDetail()));
        return 1;
    } catch (const std::exception& e) {
        std::printf("falha: %s\n", e.what());
        return 1;
    }
    return 0;
}

// nosDoisMotores as a benchmark's whole run: a failure is printed and answers 1.
// PostgreSQL: the updates of `tabela` so far, how many of them stayed in their page
// touching no index (HOT), and the table's size without its indexes.
inline void imprimeAtualizacoes(db::Connection& c, const char* tabela, const char* depois)
{
    if (c.backend() != db::Backend::PostgreSQL)
        return;
    c.scalar(QStringLiteral("select pg_stat_force_next_flush()"));
    QSqlQuery q(c.database());
    if (!q.exec(QStringLiteral("select n_tup_upd, n_tup_hot_upd, pg_table_size(relid) from pg_stat_user_tables "
                               "where relname='%1'").arg(QLatin1String(tabela)))
        || !q.next())
        throw std::runtime_error("pg_stat_user_tables");
    std::printf("PostgreSQL %s depois %-22s %8lld atualizações, %8lld HOT, tabela %6.1f MB\n", tabela, depois,
                q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble() / (1024 * 1024));
    std::fflush(stdout);
}

inline int medeNosDoisMotores(const std::function<void(db::Backend)>& mede)
{
    try {
        return nosDoisMotores(mede);
    } catch (const db::DbError& e) {
        std::printf("falha: %s\n", qPrintable(e.messageWithDetail()));
        return 1;
    } catch (const std::exception& e) {
        std::printf("falha: %s\n", e.what());
        return 1;
    }
}

} // namespace nvx::bench
