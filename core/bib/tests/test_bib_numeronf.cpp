// Document numbers under the print lock of CTRDFE, on both engines: the reservation
// and its messages, two workstations at once, a holder that is gone (a process
// killed while holding), giving a number back after a takeover, and the checks of
// typed invoice numbers and of the fiscal lock date.
#include "core/bib/bib_numeronf.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <set>

using namespace nvx;
using nvx::core::principal;

namespace {

// Every test starts from one row in ctrdfe: type NE, series 1, branch 001, counter at 100 and not
// held. The helpers read and write the tables directly, so the tests compare what Bib left in the
// row rather than only what it returned.
class NumeroNFTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The ReservaNumeroNF form takes no station argument; this value is what the first test
        // expects to find in imp_estacao as '111'.
        principal().NrHDLocal = 111u;
        // The same folder goes into every PostoNF built by posto(), so both forms of the calls
        // agree on where the lock files of the file engine live.
        principal().Dirdados = tempDb().folder();
        // With the counter at 100 and no documents stored, the first reservation in a test yields
        // 101. The expected numbers below rest on this start.
        serie(QStringLiteral("NE"), QStringLiteral("1"), 100);
    }
    // The row starts free, with imp false and no station or time set. The false literal comes from
    // the dialect because the two engines need not write booleans alike.
    void serie(const QString& tpnf, const QString& s, int numero)
    {
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001',?,?,?,%1)")
                 .arg(conn().dialect().vFalse()),
             {tpnf, s, numero});
    }
    // The order number is derived from number and series, so one number can exist in two series
    // without sharing nped: number 55 gives 1055 in series 1 and 2055 in series 2. The date, party
    // 300001 and direction S are fixed, and the issue date test looks them up.
    void nota(int nf, bool nossa, const QString& s = QStringLiteral("1"))
    {
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, filial, nossanf, cliforn, es, dtemissao)"
                            " values (?,?,?,'NE','001',?,'300001','S','2024-03-05')"),
             {nf + 1000 * s.toInt(), nf, s, nossa});
    }
    // The three readers below look only at NE series 1; a test that adds another series has to
    // query that row itself.
    int numero() { return conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")); }
    bool presa() { return scalar(QStringLiteral("select imp from ctrdfe where tpnf='NE' and serie='1'")).toBool(); }
    QString estacao() { return scalar(QStringLiteral("select imp_estacao from ctrdfe where tpnf='NE' and serie='1'")).toString(); }

    // A second workstation on a connection of its own.
    std::unique_ptr<db::Connection> outraConexao()
    {
        // The caller owns the connection and must keep it alive as long as a PostoNF made from it
        // is in use, since posto() stores only its address.
        auto c = std::make_unique<db::Connection>();
        c->open(tempDb().params());
        return c;
    }
    Bib::PostoNF posto(db::Connection& c, const QString& estacao)
    {
        return Bib::PostoNF{&c, QStringLiteral("001"), estacao, tempDb().folder()};
    }

    // The helper workstation process in `modo` with its extra arguments.
    QStringList argumentos(const QString& modo, const QString& estacao, const QStringList& extra = {})
    {
        // The order is positional: mode, engine, database, folder, branch, station, type, series,
        // then the extras. The server engine is addressed by database name and the file engine by
        // file path.
        const bool pg = isPostgres();
        return QStringList{modo, pg ? QStringLiteral("pg") : QStringLiteral("sqlite"),
                           pg ? tempDb().databaseName() : tempDb().params().file, tempDb().folder(),
                           QStringLiteral("001"), estacao, QStringLiteral("NE"), QStringLiteral("1")}
               + extra;
    }

    // Reserves until the row is taken (a dead holder's session may take a moment to end).
    Bib::ReservaNF reservaAteTomar(const Bib::PostoNF& p)
    {
        QElapsedTimer relogio;
        relogio.start();
        Bib::ReservaNF r;
        // At least one attempt is made, then one every 50 ms for up to ten seconds. On timeout the
        // last refusal is returned, so callers must assert situacao before they trust numero.
        do {
            r = Bib::ReservaNumero(p, QStringLiteral("NE"), QStringLiteral("1"));
            if (r.situacao == Bib::SituacaoReserva::Reservado)
                break;
            QThread::msleep(50);
        } while (relogio.elapsed() < 10000);
        return r;
    }
};

TEST_P(NumeroNFTest, ReservaPulaNumerosUsadosESegundaReservaEhRecusadaAteDevolver)
{
    nvx::testing::ScopedUi ui;
    // The counter stands at 100 and 101 and 102 are already own documents, so the next free number
    // is 103. The supplier's 104 matters later, when 104 itself is offered.
    nota(101, true);
    nota(102, true);
    nota(104, false); // a supplier's document with a later number does not count
    EXPECT_EQ(Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1")), QStringLiteral("103"));
    // The counter is advanced when the number is reserved, not when the hold is released.
    EXPECT_EQ(numero(), 103);
    EXPECT_TRUE(presa());
    EXPECT_EQ(estacao(), QStringLiteral("111"));
    EXPECT_TRUE(scalar(QStringLiteral("select imp_desde from ctrdfe where tpnf='NE'")).toDateTime().isValid());
    EXPECT_TRUE(ui.texts().isEmpty());

    // The same workstation again while it holds the row: refused, nothing written.
    EXPECT_EQ(Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1")), QString());
    // A refusal reaches the caller as an empty string and the user as this message; the hold is
    // not re-entrant even for its own station.
    EXPECT_EQ(ui.lastText(), QStringLiteral("Outro usuário está imprimindo. Aguarde."));
    EXPECT_EQ(numero(), 103);

    // Given back: the number is offered again, and it skips only own documents.
    Bib::DevolveNumeroNF(QStringLiteral("NE"), QStringLiteral("1"), QStringLiteral("Erro ao gerar número do pedido!"));
    // The reason passed to DevolveNumeroNF is shown to the user as it stands.
    EXPECT_EQ(ui.lastText(), QStringLiteral("Erro ao gerar número do pedido!"));
    // Giving back subtracts one from the reserved number, 103 to 102; it does not restore the 100
    // from before the skip. The next reservation therefore arrives at 103 again.
    EXPECT_EQ(numero(), 102);
    EXPECT_FALSE(presa());
    EXPECT_TRUE(scalar(QStringLiteral("select imp_estacao from ctrdfe where tpnf='NE'")).isNull());
    EXPECT_EQ(Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1")), QStringLiteral("103"));
    Bib::LiberaImpressaoNF(QStringLiteral("NE"), QStringLiteral("1"));
    // Releasing only drops the hold and keeps the counter at 103, so that number stays used and
    // the next one is 104. This is the difference between LiberaImpressaoNF and DevolveNumeroNF.
    EXPECT_EQ(numero(), 103);
    EXPECT_FALSE(presa());
    EXPECT_EQ(Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1")), QStringLiteral("104"));
    Bib::LiberaImpressaoNF(QStringLiteral("NE"), QStringLiteral("1"));

    // No ctrdfe row exists for type NC, which gives the same empty result as a busy row but a
    // different message.
    EXPECT_EQ(Bib::ReservaNumeroNF(QStringLiteral("NC"), QStringLiteral("1")), QString());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Atenção: Série não cadastrada. Entre em contato com a Norvane."));
}

TEST_P(NumeroNFTest, OutraEstacaoVivaRecusaENaoMexeNaReservaAlheia)
{
    // B needs its own session; sharing conn() would put both stations on one connection and not
    // show them as separate holders.
    auto c2 = outraConexao();
    const Bib::PostoNF a = posto(conn(), QStringLiteral("A"));
    const Bib::PostoNF b = posto(*c2, QStringLiteral("B"));
    ASSERT_EQ(Bib::ReservaNumero(a, QStringLiteral("NE"), QStringLiteral("1")).numero, 101);
    EXPECT_EQ(Bib::ReservaNumero(b, QStringLiteral("NE"), QStringLiteral("1")).situacao, Bib::SituacaoReserva::EmUso);
    // B holds nothing: neither giving back nor releasing touches A's hold.
    EXPECT_FALSE(Bib::DevolveNumero(b, QStringLiteral("NE"), QStringLiteral("1")));
    Bib::LiberaImpressao(b, QStringLiteral("NE"), QStringLiteral("1"));
    // Had B's give-back been honoured, the counter would be 100; had its release been honoured,
    // presa() would be false.
    EXPECT_EQ(numero(), 101);
    EXPECT_TRUE(presa());
    // Abandoned holds: A is alive and is named, nothing is freed.
    const QStringList vivas = Bib::LiberaTravasAbandonadas(b);
    // The returned list holds the holds that were left in place because their holder is alive, one
    // text for each.
    ASSERT_EQ(vivas.size(), 1);
    // Only the beginning is compared because what follows "desde" depends on when the test runs.
    EXPECT_TRUE(vivas.first().startsWith(QStringLiteral("Filial 001, NE série 1, estação A desde "))) << vivas.first().toStdString();
    EXPECT_TRUE(presa());

    Bib::LiberaImpressao(a, QStringLiteral("NE"), QStringLiteral("1"));
    // A released without giving back, so 101 stays spent and B gets 102.
    EXPECT_EQ(Bib::ReservaNumero(b, QStringLiteral("NE"), QStringLiteral("1")).numero, 102);
    EXPECT_EQ(estacao(), QStringLiteral("B"));
    Bib::LiberaImpressao(b, QStringLiteral("NE"), QStringLiteral("1"));
}

TEST_P(NumeroNFTest, DevolverDepoisDeTomadaDeixaONumeroDoNovoDono)
{
    // A gets the extra connection here because it will be closed, while conn() must stay open for
    // the checks.
    auto ca = outraConexao();
    const Bib::PostoNF a = posto(*ca, QStringLiteral("A"));
    const Bib::PostoNF b = posto(conn(), QStringLiteral("B"));
    ASSERT_EQ(Bib::ReservaNumero(a, QStringLiteral("NE"), QStringLiteral("1")).numero, 101);
    // A loses its liveness: its session ends, or its lock file goes.
    if (isPostgres()) {
        ca->close();
    } else {
        // B has reserved nothing yet, so a matching lock file can only be A's. The path is joined
        // without a separator, so folder() has to end with one.
        for (const QString& f : QDir(tempDb().folder()).entryList({QStringLiteral("ctrdfe-*.lock")}))
            QFile::remove(tempDb().folder() + f);
    }
    const Bib::ReservaNF r = reservaAteTomar(b);
    ASSERT_EQ(r.situacao, Bib::SituacaoReserva::Reservado);
    // A takeover does not hand out the old holder's number again: 101 may already be on paper, so
    // B moves on to 102.
    EXPECT_EQ(r.numero, 102);
    if (isPostgres())
        ca->open(tempDb().params());
    // A is connected again on the server engine, so the refusal comes from the row now belonging
    // to B and not from a closed connection. Without that ownership check the counter would drop
    // to 101 and B's hold would vanish.
    EXPECT_FALSE(Bib::DevolveNumero(a, QStringLiteral("NE"), QStringLiteral("1")));
    EXPECT_EQ(numero(), 102);
    EXPECT_TRUE(presa());
    EXPECT_EQ(estacao(), QStringLiteral("B"));
    // The real holder can still give back, 102 to 101, which shows that the refusal above was
    // about who asked.
    EXPECT_TRUE(Bib::DevolveNumero(b, QStringLiteral("NE"), QStringLiteral("1")));
    EXPECT_EQ(numero(), 101);
}

TEST_P(NumeroNFTest, ProcessoMortoSegurandoATravaEhTomadoPeloProximo)
{
    QProcess auxiliar;
    auxiliar.start(QStringLiteral(NVX_NUMERONF_AUXILIAR), argumentos(QStringLiteral("segura"), QStringLiteral("MORTA")));
    ASSERT_TRUE(auxiliar.waitForStarted());
    // The helper's first output is the signal that it holds the row. Trying to reserve before that
    // would race with its start-up.
    ASSERT_TRUE(auxiliar.waitForReadyRead(20000)) << auxiliar.readAllStandardError().toStdString();
    ASSERT_EQ(auxiliar.readLine().trimmed().toInt(), 101);

    const Bib::PostoNF b = posto(conn(), QStringLiteral("B"));
    // While the helper lives, its hold is respected and LiberaTravasAbandonadas reports it instead
    // of freeing it.
    EXPECT_EQ(Bib::ReservaNumero(b, QStringLiteral("NE"), QStringLiteral("1")).situacao, Bib::SituacaoReserva::EmUso);
    EXPECT_EQ(Bib::LiberaTravasAbandonadas(b).size(), 1);

    ::kill(pid_t(auxiliar.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the helper has no chance to clear imp and the row still looks
    // taken. Waiting for the exit makes sure the attempts below face a dead process; the server
    // may still need a moment to end its session, hence the polling.
    ASSERT_TRUE(auxiliar.waitForFinished(10000));
    const Bib::ReservaNF r = reservaAteTomar(b);
    ASSERT_EQ(r.situacao, Bib::SituacaoReserva::Reservado);
    EXPECT_EQ(r.numero, 102);
    EXPECT_EQ(estacao(), QStringLiteral("B"));
    Bib::LiberaImpressao(b, QStringLiteral("NE"), QStringLiteral("1"));
}

TEST_P(NumeroNFTest, PastaSemEscritaDizOMotivoENaoReserva)
{
    if (isPostgres())
        GTEST_SKIP() << "the lock file belongs to the file engine";
    Bib::PostoNF p = posto(conn(), QStringLiteral("A"));
    // The directory does not exist, so the lock file cannot be created there.
    p.pasta = tempDb().folder() + QStringLiteral("nao/existe/");
    try {
        // Failure to create the lock file is an exception, not a SituacaoReserva value; returning
        // normally fails the test through the next line.
        Bib::ReservaNumero(p, QStringLiteral("NE"), QStringLiteral("1"));
        ADD_FAILURE() << "reserved without a lock file";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não foi possível criar o controle de impressão")));
    }
    // The failed attempt leaves no trace: the counter is still 100 and the row free, so no number
    // is lost and no later reservation is blocked.
    EXPECT_EQ(numero(), 100);
    EXPECT_FALSE(presa());
}

TEST_P(NumeroNFTest, TravaAbandonadaEhLiberadaERestaSoAViva)
{
    serie(QStringLiteral("NE"), QStringLiteral("2"), 7);
    // A hold left by a workstation that is gone (no liveness mark anywhere).
    exec(QStringLiteral("update ctrdfe set imp=%1, imp_estacao='VELHA' where serie='2'").arg(conn().dialect().vTrue()));
    const Bib::PostoNF a = posto(conn(), QStringLiteral("A"));
    ASSERT_EQ(Bib::ReservaNumero(a, QStringLiteral("NE"), QStringLiteral("1")).numero, 101);
    auto c2 = outraConexao();
    const QStringList vivas = Bib::LiberaTravasAbandonadas(posto(*c2, QStringLiteral("B")));
    // Only the hold of A is reported; VELHA has neither session nor lock file and is freed without
    // being listed.
    ASSERT_EQ(vivas.size(), 1);
    EXPECT_TRUE(vivas.first().contains(QStringLiteral("série 1")));
    EXPECT_FALSE(scalar(QStringLiteral("select imp from ctrdfe where serie='2'")).toBool());
    // Freeing an abandoned hold clears imp but leaves the counter at 7, neither giving the number
    // back nor moving on.
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where serie='2'")), 7);
    EXPECT_TRUE(presa());
    Bib::LiberaImpressao(a, QStringLiteral("NE"), QStringLiteral("1"));
}

TEST_P(NumeroNFTest, DuasEstacoesAoMesmoTempoNuncaTomamOMesmoNumero)
{
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    // Real processes are used so that the two stations compete with separate sessions and no
    // shared memory. Both are started before either is waited for, otherwise they would run one
    // after the other.
    QProcess p1, p2;
    p1.start(QStringLiteral(NVX_NUMERONF_AUXILIAR),
             argumentos(QStringLiteral("lote"), QStringLiteral("P1"), {QStringLiteral("500"), QStringLiteral("7")}));
    p2.start(QStringLiteral(NVX_NUMERONF_AUXILIAR),
             argumentos(QStringLiteral("lote"), QStringLiteral("P2"), {QStringLiteral("500"), QStringLiteral("11")}));
    ASSERT_TRUE(p1.waitForFinished(300000));
    ASSERT_TRUE(p2.waitForFinished(300000));
    ASSERT_EQ(p1.exitCode(), 0) << p1.readAllStandardError().toStdString();
    ASSERT_EQ(p2.exitCode(), 0) << p2.readAllStandardError().toStdString();
    // Each non-blank output line is one kept number. The set drops repeats while total counts
    // every line, so a difference between them means both stations kept the same number.
    std::set<int> guardados;
    int total = 0;
    for (QProcess* p : {&p1, &p2})
        for (const QByteArray& linha : p->readAllStandardOutput().split('\n'))
            if (!linha.trimmed().isEmpty()) {
                guardados.insert(linha.trimmed().toInt());
                ++total;
            }
    EXPECT_EQ(int(guardados.size()), total) << "a number was kept twice";
    // This must stop the test: the next line dereferences rbegin(), which is undefined on an empty
    // set.
    ASSERT_FALSE(guardados.empty());
    // After both runs the counter must equal the highest number kept, so no give-back has pulled
    // it below a number in use.
    EXPECT_EQ(numero(), *guardados.rbegin());
    EXPECT_FALSE(presa());
}

TEST_P(NumeroNFTest, NumeroDigitadoEDataDeEmissaoETravaFiscal)
{
    nvx::testing::ScopedUi ui;
    // Blank input is refused silently, while text that is not a number is refused with a message.
    EXPECT_FALSE(Bib::ValidaNumeroNF(QStringLiteral("   ")));
    EXPECT_FALSE(Bib::ValidaNumeroNF(QString()));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_FALSE(Bib::ValidaNumeroNF(QStringLiteral("12A")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Número de nota Inválido"));
    EXPECT_TRUE(Bib::ValidaNumeroNF(QStringLiteral("123")));

    nota(55, true);
    EXPECT_EQ(Bib::DataEmissaoNF(QStringLiteral("55"), QStringLiteral("300001"), QStringLiteral("S")), QStringLiteral("05/03/24"));
    // The direction is part of the lookup: the document is stored with S, so asking for E finds
    // nothing.
    EXPECT_EQ(Bib::DataEmissaoNF(QStringLiteral("55"), QStringLiteral("300001"), QStringLiteral("E")), QString());
    nota(55, true, QStringLiteral("2"));
    // Number 55 now exists in series 1 and 2 for the same party and direction. The call has no
    // series argument to choose by, so it answers with an empty string.
    EXPECT_EQ(Bib::DataEmissaoNF(QStringLiteral("55"), QStringLiteral("300001"), QStringLiteral("S")), QString());
    EXPECT_EQ(Bib::DataEmissaoNF(QStringLiteral("x"), QStringLiteral("300001"), QStringLiteral("S")), QString());

    exec(QStringLiteral("insert into empresa (filial, travafiscal) values ('001','2024-03-31')"));
    // The message from the "12A" check is still recorded; without clearing it the emptiness check
    // below would fail.
    ui.clearMessages();
    EXPECT_FALSE(Bib::ChecaTravaFiscal(QDate(2024, 4, 1)));
    EXPECT_TRUE(ui.texts().isEmpty());
    // True means the date is blocked, and the lock date itself is included: 31 March is blocked, 1
    // April is free.
    EXPECT_TRUE(Bib::ChecaTravaFiscal(QDate(2024, 3, 31)));
    EXPECT_EQ(ui.lastText(), QStringLiteral("A data do pedido é inferior a data da Trava Fiscal\r"
                                            "Procure o departamento financeiro/contábil."));
}

// The TEST_P bodies above only run once the suite is instantiated with its engine parameter.
NVX_INSTANTIATE_DB_TEST(NumeroNFTest);

} // namespace
