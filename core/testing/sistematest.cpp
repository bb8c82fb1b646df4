/*
 * Prepares a database test with the data module, the server clock and a fixed user and branch, and
 * can run routines on several connections at once. SetUp saves three fields of the shared program
 * context and TearDown puts them back, so later tests do not see the change. Concurrent work runs
 * in threads, and the errors come back indexed by workstation.
 */
#include "core/testing/sistematest.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include <chrono>
#include <exception>
#include <latch>
#include <thread>

namespace nvx::testing {

SistemaTest::SistemaTest() = default;
SistemaTest::~SistemaTest() = default;

const db::Schema* SistemaTest::schema()
{
    return &esquemaCompleto();
}

void SistemaTest::SetUp()
{
    DbTest::SetUp();
    core::Principal& p = core::principal();
    // TearDown reads these back by index, so the order matters.
    antes_ = {p.vUsuario, p.vFilial, p.vNCaixa};
    p.vUsuario = QStringLiteral("MARIA");
    p.vFilial = QStringLiteral("001");
    dm_ = std::make_unique<core::TDM>(conn());
    core::DM = dm_.get();
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(conn());
}

QString SistemaTest::erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

std::vector<std::string> SistemaTest::aoMesmoTempo(int estacoes,
                                                  const std::function<void(db::Connection&, int)>& trabalho)
{
    const db::ConnectionParams params = tempDb().params();
    std::latch largada(estacoes);
    std::vector<std::string> erros(estacoes);
    std::vector<std::thread> threads;
    for (int e = 0; e < estacoes; ++e) {
        threads.emplace_back([&, e] {
            try {
                db::Connection c;
                c.open(params);
                // Each thread connects first and then waits, so the work starts together however
                // long each connection took.
                largada.arrive_and_wait();
                trabalho(c, e);
                c.close();
            } catch (const std::exception& x) {
                // Each thread writes only its own element, so the vector needs no lock.
                erros[e] = x.what();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    return erros;
}

QString SistemaTest::comSerieTravada(const QString& serie, const std::function<QString(db::Connection&)>& rotina)
{
    // Stays as the answer when the routine does not run or raises.
    QString mensagem = QStringLiteral("não executou");
    aoMesmoTempo(2, [&](db::Connection& c, int estacao) {
        if (estacao == 0) {
            db::Transaction t(c);
            Bib::TravaSerie(c, serie);
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            t.commit();
            return;
        }
        // Gives the other workstation time to take the lock, which it then keeps for 2500 ms. With
        // an 800 ms lock wait the routine gives up at about 1200 ms, well before the release.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        c.exec(QStringLiteral("set lock_timeout = 800"));
        mensagem = rotina(c);
    });
    return mensagem;
}

void SistemaTest::TearDown()
{
    core::Principal& p = core::principal();
    // The clock and the data module were built on the test's connection, so they go before
    // DbTest::TearDown.
    p.fDataHoraServidor.reset();
    core::DM = nullptr;
    dm_.reset();
    p.vUsuario = antes_.value(0);
    p.vFilial = antes_.value(1);
    p.vNCaixa = antes_.value(2);
    DbTest::TearDown();
}

} // namespace nvx::testing
