// The event hub and its audit: the difference closed as a sale or an adjustment in one
// transaction (the event stock against its rebuild from the movements), a failure at
// the last item, two workstations at once, the report, and the hub's processes.
#include "consignment/events/auditoriaevento.h"
#include "consignment/events/tfrmaudcgr.h"
#include "consignment/events/tfrmexpcgr.h"
#include "consignment/events/tfrmrdifcgr.h"
#include "consignment/events/tfrmvdcgr.h"
#include "core/bib/bib_datas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/telapedidotest.h"
#include "stock/recalculo/recalculosaldo.h"
#include "stock/listas/registrolistas.h"
#include "stock/listas/tfrmclpest.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace nvx;
using nvx::consignment::FechamentoCgr;
using nvx::core::DM;

namespace {

// Builds one event, CGR001, with sends that are partly returned and partly sold, and offers the
// snapshots the tests compare. The open quantities are 2 and 2 of 000010 (orders 100 and 101) and
// 3 of 000020 (order 101), seven units in three send items. Most expected figures below come from
// these.
class AuditoriaCgrTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        // Branch and user must match the rows inserted below, since the screens under test are
        // opened without being given either.
        core::principal().vFilial = QStringLiteral("001");
        core::principal().vUsuario = QStringLiteral("OPERADOR");
        exec("insert into cliforn (codigo, tipo, nome) values ('CGR001', 'C', 'CONGRESSO DE MEDICINA')");
        exec("insert into livros (nbook, title, author, edition, di, tpprod, prcusto, sellpr) values"
             " ('000010', 'ANATOMIA', 'A AUTOR', '3', 'D', 'L', 5, 12), ('000020', 'BIOLOGIA', 'B AUTOR', '1', 'D', 'L', 6, 15)");
        const QDateTime hoje = Bib::DataHoraServidor();
        // 000010: 3 sent, 1 back, then 2 sent; 000020: 4 sent, 1 sold at the event.
        const int s1 = envio(100, "E", "V1", hoje.addDays(-3), 555, "000010", 3, 10.0);
        envio(102, "F", "", hoje.addDays(-2), 0, "000010", 1, 10.0, s1);
        envio(101, "E", "V2", hoje.addDays(-1), 0, "000010", 2, 3.333);
        const int s3 = item(101, "E", "000020", 4, 7.0);
        envio(103, "2", "V2", hoje.addDays(-1), 0, "000020", 1, 7.0, s3);
        // The return and the sale were inserted directly, so the sends they settle must be written
        // off by hand: 3 - 1 = 2 stays open on the first and 4 - 1 = 3 on the other.
        exec("update movcli set qtbaixa = 1 where nreg in (?, ?)", {s1, s3});
        // The 50 and the zeros are only starting values. The rebuild at the end of the setup works
        // the stock out from the movements, so the tests read the available quantity back and do
        // not count on 50.
        for (const char* nbook : {"000010", "000020"})
            exec("insert into estoque (nbook, filial, di, disp, dp, ev, reserva, qtped, exame, consig, qtsep)"
                 " values (?, '001', 'D', 50, 0, 0, 0, 0, 0, 0, 0)",
                 {QString::fromLatin1(nbook)});
        // The stock as its movements say it is before anything is audited.
        recalcula();
    }
    // A header of the event and its one item (`nregant` the send item it settles); the item's key.
    int envio(int nped, const char* op, const char* vendedor, const QDateTime& data, int nf, const char* nbook, int qtde,
              double prunit, int nregant = 0)
    {
        // Only "F", a return from the event, enters the branch; sends and sales go out.
        const bool entra = QByteArray(op) == "F";
        // A send names the event as its customer and leaves `cgr` null, while returns and sales
        // carry the event in both columns. An invoice of 0 is stored as null.
        exec("insert into ctr (nped, op, cliforn, tipo, filial, es, vendedor, dtped, nf, vlped, cgr)"
             " values (?, ?, 'CGR001', 'C', '001', ?, ?, ?, ?, 1, ?)",
             {nped, QString::fromLatin1(op), entra ? QStringLiteral("E") : QStringLiteral("S"), QString::fromLatin1(vendedor),
              data, nf > 0 ? QVariant(nf) : QVariant(), QByteArray(op) == "E" ? QVariant() : QVariant(QStringLiteral("CGR001"))});
        return item(nped, op, nbook, qtde, prunit, nregant);
    }
    int item(int nped, const char* op, const char* nbook, int qtde, double prunit, int nregant = 0)
    {
        const bool entra = QByteArray(op) == "F";
        // An item that settles a send carries the send's key in `nregant` and "E" in `opant`. With
        // `nregant` 0 both stay null, as on the sends themselves.
        exec("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, filial, op, es, shortn, opant, nregant)"
             " values (?, ?, ?, 0, ?, '001', ?, ?, 'ED', ?, ?)",
             {nped, QString::fromLatin1(nbook), qtde, prunit, QString::fromLatin1(op),
              entra ? QStringLiteral("E") : QStringLiteral("S"), nregant ? QVariant(QStringLiteral("E")) : QVariant(),
              nregant ? QVariant(nregant) : QVariant()});
        // The highest key is the row just inserted, because keys grow and nothing else writes
        // during the setup.
        return scalar("select max(nreg) from movcli").toInt();
    }
    void recalcula()
    {
        stock::RecalculoSaldo r(conn(), QStringLiteral("001"), Bib::DataHoraServidor().date());
        for (const char* nbook : {"000010", "000020"})
            r.RecSdProduto(QString::fromLatin1(nbook));
    }
    QString estoque()
    {
        // Gives "available/event" for each title, 000010 first. After the setup the event parts
        // are 4 (3 - 1 + 2) and 3 (4 - 1).
        return scalar("select (select disp || '/' || ev from estoque where nbook = '000010') || ' ' ||"
                      " (select disp || '/' || ev from estoque where nbook = '000020')")
            .toString();
    }
    // Everything the audit may write, to compare before and after.
    QString retrato()
    {
        // Row counts alone would miss a send changed in place, so the sum of `qtbaixa` and the
        // number of items closed by a sale or an adjustment are part of the snapshot too.
        return scalar("select (select count(*) from ctr) || '/' || (select count(*) from movcli) || '/' ||"
                      " (select count(*) from caixa) || '/' || (select count(*) from movfin) || '/' ||"
                      " (select sum(qtbaixa) from movcli) || '/' || (select count(*) from movcli where baixa = '2' or baixa = 'H')")
                   .toString()
            + QLatin1Char(' ') + estoque();
    }
    consignment::AuditoriaCgr auditoria(FechamentoCgr tipo)
    {
        return {QStringLiteral("CGR001"), QStringLiteral("CONGRESSO DE MEDICINA"), QStringLiteral("001"),
                QStringLiteral("OPERADOR"), tipo};
    }
    // The rebuild of the stock from the movements agrees with what the audit left.
    void confereComRecalculo()
    {
        // Read before the rebuild, which overwrites the same rows. If the audit wrote a stock that
        // its own movements do not explain, the two texts differ.
        const QString depois = estoque();
        recalcula();
        EXPECT_EQ(estoque(), depois);
    }
};

TEST_P(AuditoriaCgrTest, TheSaleClosesEveryOpenSendWithItsCashAndReceivable)
{
    // The available quantity is taken before the audit and the event part is fixed at 0, so one
    // comparison later proves both that the shop's stock stayed and that the event's went to zero.
    const QString disp = QStringLiteral("%1/0 %2/0").arg(scalar("select disp from estoque where nbook = '000010'").toInt())
                             .arg(scalar("select disp from estoque where nbook = '000020'").toInt());
    EXPECT_EQ(scalar("select ev from estoque where nbook = '000010'").toInt(), 4);
    EXPECT_EQ(scalar("select ev from estoque where nbook = '000020'").toInt(), 3);
    // An order of another branch with a higher number. The audit's order must come out as 151,
    // which shows that numbering runs across branches.
    exec("insert into ctr (nped, op, filial) values (150, '2', '002')");
    const auto r = consignment::FechaDiferencaCgr(conn(), auditoria(FechamentoCgr::Venda));
    EXPECT_EQ(r.nped, 151);
    EXPECT_EQ(r.itens, 3);
    // 2 x 10, 2 x 3.333 cut to cents, 3 x 7.
    EXPECT_EQ(r.total.toDouble(), 47.66);
    // Joining the columns in one text also proves each is filled, since one null would make the
    // whole result null. The seller is V2, who is on order 101, and not V1 of order 100.
    EXPECT_EQ(scalar("select op || vendedor || usuario || fpg || parc || caixa || cgr || cliforn || es || tipo from ctr"
                     " where nped = 151").toString(),
              QStringLiteral("2V2OPERADORR$19CGR001CGR001SC"));
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where nped = 151").toDouble(), 47.66);
    EXPECT_EQ(scalar("select count(*) from movcli where nped = 151 and opant = 'E' and op = '2'").toInt(), 3);
    // The sale item keeps the invoice of the send it settles, here 555 of order 100. The inner
    // query is sound only because that order has a single item.
    EXPECT_EQ(scalar("select nf_ant from movcli where nped = 151 and nregant = (select nreg from movcli where nped = 100)").toInt(), 555);
    // The price below 5 picks the one item sold at 3.333. Its value is 2 x 3.333 = 6.666 cut to
    // 6.66, not rounded to 6.67, while the list price is the book's own 12 and not the price of
    // the send.
    EXPECT_DOUBLE_EQ(scalar("select vlvenda from movcli where nped = 151 and prunit < 5").toDouble(), 6.66);
    EXPECT_DOUBLE_EQ(scalar("select prlista from movcli where nped = 151 and prunit < 5").toDouble(), 12);
    // Every send item of the event is written off.
    EXPECT_EQ(scalar("select count(*) from movcli m join ctr c on c.nped = m.nped where c.op = 'E'"
                     " and (m.baixa is null or m.baixa = '' or m.qtbaixa <> m.qtde)").toInt(), 0);
    // The sale leaves two cash rows of the full value in register 9. The row that carries the
    // event's code is then checked in detail.
    EXPECT_EQ(scalar("select count(*) from caixa where nped = 151 and valor = 47.66 and caixa = '9'").toInt(), 2);
    EXPECT_EQ(scalar("select dc || fpg || descricao from caixa where nped = 151 and cgr = 'CGR001'").toString(),
              QStringLiteral("CR$Pagto R$ Ped 151"));
    EXPECT_EQ(scalar("select dc || fpg || descricao || ccusto || conta || vendedor || baixa from movfin where nped = 151").toString(),
              QStringLiteral("CR$Ajuste de Congresso/Evento CONGRESSO DE MEDICINA00.0199V2N"));
    EXPECT_DOUBLE_EQ(scalar("select vlvencto from movfin where nped = 151").toDouble(), 47.66);
    // The event stock goes down, the shop's stays.
    EXPECT_EQ(estoque(), disp);
    confereComRecalculo();
    // A second audit finds nothing left.
    const QString antes = retrato();
    // With nothing open the audit answers order number 0 and must not leave an empty header
    // behind, which the snapshot would show.
    EXPECT_EQ(consignment::FechaDiferencaCgr(conn(), auditoria(FechamentoCgr::Venda)).nped, 0);
    EXPECT_EQ(retrato(), antes);
}

TEST_P(AuditoriaCgrTest, TheAdjustmentRecordsNoCashAndLowersOnlyTheEventStock)
{
    const QString disp = QStringLiteral("%1/0 %2/0").arg(scalar("select disp from estoque where nbook = '000010'").toInt())
                             .arg(scalar("select disp from estoque where nbook = '000020'").toInt());
    const auto r = consignment::FechaDiferencaCgr(conn(), auditoria(FechamentoCgr::Ajuste));
    // An adjustment has no payment form and no register. The coalesce turns those nulls into "-",
    // as a bare null would blank the whole text.
    EXPECT_EQ(scalar("select op || obs || coalesce(fpg, '-') || coalesce(caixa, '-') from ctr where nped = ?", {r.nped}).toString(),
              QStringLiteral("HAjuste de Cgr/Evento--"));
    EXPECT_EQ(scalar("select count(*) from movcli where baixa = 'H'").toInt(), 3);
    // The two tables are counted whole, so this also relies on the setup putting no row in either.
    EXPECT_EQ(scalar("select count(*) from caixa").toInt() + scalar("select count(*) from movfin").toInt(), 0);
    EXPECT_EQ(estoque(), disp);
    confereComRecalculo();
}

TEST_P(AuditoriaCgrTest, AFailureAtTheLastItemKeepsNothing)
{
    // The last item in list order: 000020 ("B AUTOR").
    const int ultimo = scalar("select nreg from movcli where nped = 101 and nbook = '000020'").toInt();
    // The trigger fails only on the item that settles the last send, so the items before it have
    // already been inserted when the error comes. PostgreSQL needs a function behind the trigger,
    // while SQLite takes the body inline.
    if (isPostgres()) {
        exec(QStringLiteral("create function falha_auditoria() returns trigger language plpgsql as $$ begin "
                            "if new.nregant = %1 then raise exception 'falha'; end if; return new; end $$")
                 .arg(ultimo));
        exec("create trigger falha_auditoria before insert on movcli for each row execute function falha_auditoria()");
    } else {
        exec(QStringLiteral("create trigger falha_auditoria before insert on movcli when new.nregant = %1 "
                            "begin select raise(abort, 'falha'); end")
                 .arg(ultimo));
    }
    // Taken after the trigger is in place and before the audit. Equality afterwards means the
    // header, the earlier items, their write-offs and the stock were all rolled back with the
    // failing insert.
    const QString antes = retrato();
    EXPECT_FALSE(erroDe([&] { consignment::FechaDiferencaCgr(conn(), auditoria(FechamentoCgr::Venda)); }).isEmpty());
    EXPECT_EQ(retrato(), antes);
    // PostgreSQL wants the table named when a trigger is dropped; SQLite does not accept it.
    exec(isPostgres() ? "drop trigger falha_auditoria on movcli" : "drop trigger falha_auditoria");
}

// A workstation auditing the event in a process of its own, as a sale ("V") or an
// adjustment.
void iniciaPosto(QProcess& p, const nvx::testing::TempDatabase& base, const QString& pasta, bool venda, int n)
{
    // The number keeps the files of two workstations apart in the shared folder. The file's one
    // line tells the process which closing to make.
    const QString arquivo = pasta + QStringLiteral("/auditoria%1.txt").arg(n);
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(venda ? "V\r\n" : "H\r\n");
    f.close();
    // The offscreen platform lets the Qt process run on a machine without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The process opens the test's own temporary database by backend and name, so what it writes
    // is visible to the queries of the test.
    p.start(QStringLiteral(NVX_POSTO_AUDITORIA),
            {base.backend() == db::Backend::PostgreSQL ? QStringLiteral("pg") : QStringLiteral("sqlite"), base.databaseName(),
             arquivo});
    // This macro returns from the function it stands in, so the helper has to be void.
    ASSERT_TRUE(p.waitForStarted());
}

// Two workstations auditing one event at once: one closes the difference, the other
// finds nothing left; each send written off once.
TEST_P(AuditoriaCgrTest, TwoWorkstationsAuditingOneEventWriteEachSendOffOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations share the PostgreSQL server";
    QTemporaryDir pasta;
    QProcess p[2];
    // Both are started before either is waited for, so that their audits can overlap. The first
    // closes as a sale and the second as an adjustment, and either may win.
    for (int e = 0; e < 2; ++e)
        iniciaPosto(p[e], tempDb(), pasta.path(), e == 0, e);
    QStringList saidas;
    for (QProcess& x : p) {
        EXPECT_TRUE(x.waitForFinished(120000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(x.readAllStandardOutput()).trimmed();
    }
    // Sorting removes the question of who won: "nped 0 itens 0" comes before any line whose order
    // number begins with a higher digit, such as 104.
    saidas.sort();
    EXPECT_EQ(saidas.first(), QStringLiteral("nped 0 itens 0")) << saidas.join('|').toStdString();
    EXPECT_TRUE(saidas.last().endsWith(QStringLiteral("itens 3"))) << saidas.join('|').toStdString();
    // The setup's highest order is 103, itself a sale, so the bound leaves only what the
    // workstations wrote: one header with three items, whichever kind it is.
    EXPECT_EQ(scalar("select count(*) from ctr where op in ('2', 'H') and nped > 103").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from movcli m join ctr c on c.nped = m.nped where c.op in ('2', 'H')"
                     " and c.nped > 103").toInt(), 3);
    EXPECT_EQ(scalar("select count(*) from movcli where op = 'E' and qtbaixa <> qtde").toInt(), 0);
    // The event stock was 4 + 3 = 7. Zero shows it was lowered once; a second write-off would take
    // it below.
    EXPECT_EQ(scalar("select sum(ev) from estoque").toInt(), 0);
}

// A workstation killed in the middle of an audit: every table as before.
TEST_P(AuditoriaCgrTest, AWorkstationKilledMidAuditLeavesEverythingAsBefore)
{
    if (!isPostgres())
        GTEST_SKIP() << "the audit is held inside the server's transaction";
    // The last item of the audit keeps its transaction open long enough to kill it.
    const int ultimo = scalar("select nreg from movcli where nped = 101 and nbook = '000020'").toInt();
    // The sleep lasts far longer than the 60 seconds the test waits, so the audit cannot finish by
    // itself before the process is killed.
    exec("create function lento() returns trigger language plpgsql as $$ begin perform pg_sleep(120); return new; end $$");
    exec(QStringLiteral("create trigger lento before insert on movcli for each row when (new.nregant = %1)"
                        " execute function lento()")
             .arg(ultimo));
    const QString antes = retrato();
    QTemporaryDir pasta;
    QProcess p;
    iniciaPosto(p, tempDb(), pasta.path(), true, 0);
    QElapsedTimer t;
    t.start();
    // A session waiting in PgSleep is the sign that the workstation has reached its last item,
    // with the earlier ones written but not committed. Killing it sooner would prove nothing.
    while (conta("select count(*) from pg_stat_activity where wait_event = 'PgSleep'") == 0 && t.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_LT(t.elapsed(), 60000) << p.readAllStandardError().toStdString();
    // A kill gives the process no chance to roll back, so undoing the work is left to the server.
    p.kill();
    p.waitForFinished();
    // The server ends the dead workstation's transaction.
    t.restart();
    // A server session in the middle of a sleep does not notice that its client is gone.
    // Cancelling the statement ends the wait, and the transaction falls with it; the loop repeats
    // until no session sleeps.
    while (conta("select count(*) from pg_stat_activity where wait_event = 'PgSleep'") > 0 && t.elapsed() < 60000)
        exec("select pg_cancel_backend(pid) from pg_stat_activity where wait_event = 'PgSleep'"), QThread::msleep(50);
    // Dropping the trigger needs an exclusive lock on `movcli`, so it waits for the dead session's
    // transaction to let the table go. The snapshot below is therefore read after the rollback.
    exec("drop trigger lento on movcli");
    EXPECT_EQ(retrato(), antes);
}

TEST_P(AuditoriaCgrTest, TheAuditScreenPrintsAndClosesTheDifference)
{
    nvx::testing::ScopedUi roteiro;
    consignment::AbreAuditCgr(DM->AuditCgr, QStringLiteral("CGR001"), QStringLiteral("001"));
    ASSERT_EQ(DM->AuditCgr.recordCount(), 3);
    {
        consignment::TFrmRDifCgr r(DM->AuditCgr);
        r.titulo = QStringLiteral("CGR001 CONGRESSO DE MEDICINA");
        QTemporaryDir d;
        const QString pdf = d.filePath(QStringLiteral("aud.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        // The layout option keeps each report row on one line, and simplified() reduces the gaps
        // between columns to single blanks, so a row can be sought as plain text.
        const QString t = nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                              .simplified();
        // The row of order 100 reads edition 3, sent 3, written off 1, difference 2. The totals
        // are 3 + 2 + 4 = 9 sent, 1 + 0 + 1 = 2 written off and 7 open.
        for (const char* e : {"CGR001 CONGRESSO DE MEDICINA", "#Livro", "Autor", "Título", "Ed", "Enviado", "Baixa", "Dif",
                              "000010 A AUTOR ANATOMIA 3 3 1 2", "Totais: 9 2 7"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    consignment::TFrmAudCgr f;
    f.vCGR = QStringLiteral("CGR001");
    f.vNomeCGR = QStringLiteral("CONGRESSO DE MEDICINA");
    // Answers are queued before the click that asks for them. "No" must leave the event without an
    // adjustment order, and the same button then works with "Yes".
    roteiro.answer(nvx::ui::No);
    f.BtnAj->click();
    EXPECT_EQ(scalar("select count(*) from ctr where op = 'H'").toInt(), 0);
    roteiro.answer(nvx::ui::Yes);
    f.BtnAj->click();
    EXPECT_EQ(scalar("select count(*) from ctr where op = 'H'").toInt(), 1);
    // One question for each click and no other message, even after the closing. The size is
    // asserted first because the lines below index the list.
    ASSERT_EQ(roteiro.messages().size(), 2u);
    EXPECT_EQ(roteiro.messages()[0].text,
              QStringLiteral("Você vai considerar a diferença existente como\rAjuste de Congresso/Evento. Continuar?"));
    EXPECT_EQ(roteiro.messages()[0].caption, QStringLiteral("Atenção"));
}

TEST_P(AuditoriaCgrTest, TheHubRunsTheProcessOfItsLabel)
{
    nvx::testing::ScopedUi roteiro;
    stock::registraListas();
    consignment::TFrmVdCgr f;
    const auto ok = [&](const char* processo, const char* codigo) {
        f.LblProcesso->setText(QString::fromUtf8(processo));
        f.DBCF->setText(QString::fromLatin1(codigo));
        f.BtnOK->click();
    };
    // No event: nothing happens; a short code shows no name.
    ok("Auditoria", "");
    // Five characters are not yet a full code, so no name is looked up; the sixth brings it.
    f.DBCF->setText(QStringLiteral("CGR00"));
    EXPECT_EQ(f.LblCF->text(), QString());
    f.DBCF->setText(QStringLiteral("CGR001"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("CONGRESSO DE MEDICINA"));
    // The price list in event mode.
    QString lista;
    // The handler runs in place of the user and cancels the dialog. Casting to a reference throws
    // if the hub opened some other screen, so the type is checked as well.
    roteiro.onModal([&](QDialog& d) {
        auto& l = dynamic_cast<stock::TFrmCLpEst&>(d);
        lista = l.windowTitle() + QLatin1Char('|') + l.LblProcesso->text() + QLatin1Char('|') + l.vCGR;
        return int(nvx::ui::mrCancel);
    });
    ok("Lista de Preços", "CGR001");
    EXPECT_EQ(lista, QStringLiteral("Lista de Preços do Estoque|CGR001 CONGRESSO DE MEDICINA|CGR001"));
    // CGR002 has no sends, so this gives the first of the three messages compared at the end.
    ok("Lista de Preços", "CGR002");
    // The audit screen opens on the open sends; closed sends say so.
    int linhas = 0;
    roteiro.onModal([&](QDialog& d) {
        linhas = DM->AuditCgr.recordCount();
        return int(nvx::ui::mrCancel);
    });
    ok("Auditoria", "CGR001");
    EXPECT_EQ(linhas, 3);
    // Marks every send as closed so that the audit has no difference to show, then the marks are
    // taken off again for the processes that follow.
    exec("update movcli set baixa = '2' where op = 'E'");
    ok("Auditoria", "CGR001");
    exec("update movcli set baixa = null where op = 'E'");
    // The data export marks what was sent in the last 30 days by the server's date.
    exec("update ctr set dtped = ? where nped = 100", {Bib::DataHoraServidor().addDays(-40)});
    exec("update livros set cadlocal = 'N'");
    core::PresetTela exportacao;
    core::registraTela(QStringLiteral("AbreRotEmail"), [&](const core::PresetTela& p) { exportacao = p; });
    ok("Exportação de dados", "CGR001");
    EXPECT_EQ(exportacao.valor(QString(), QStringLiteral("Tipo")).toInt(), 5);
    EXPECT_EQ(exportacao.valor(QString(), QStringLiteral("Caption")).toString(), QStringLiteral("Exportação de dados"));
    EXPECT_EQ(scalar("select count(*) from livros where cadlocal = 'S'").toInt(), 2);
    // At 31 days the last send is out of the period too. The marks are cleared first, otherwise
    // those of the previous run would be counted.
    exec("update ctr set dtped = ? where nped = 101", {Bib::DataHoraServidor().addDays(-31)});
    exec("update livros set cadlocal = 'N'");
    ok("Exportação de dados", "CGR001");
    EXPECT_EQ(scalar("select count(*) from livros where cadlocal = 'S'").toInt(), 0);
    // The daily cash summary: a bad date runs nothing; a good one hands the register, day and event over.
    core::PresetTela caixa;
    core::registraTela(QStringLiteral("TFrmCFCx"), [&](const core::PresetTela& p) { caixa = p; });
    // February has no 31st day, so the hub answers "Data inválida" and the captured preset keeps
    // its empty screen name.
    f.EdtData->setText(QStringLiteral("31/02/2026"));
    ok("Resumo Diário de Congresso/Evento", "CGR001");
    EXPECT_TRUE(caixa.tela.isEmpty());
    f.EdtData->setText(QStringLiteral("15/03/2026"));
    ok("Resumo Diário de Congresso/Evento", "CGR001");
    EXPECT_EQ(caixa.valor(QStringLiteral("rdgTipoRelatorio"), QStringLiteral("ItemIndex")).toInt(), 1);
    EXPECT_EQ(caixa.valor(QStringLiteral("EdData"), QStringLiteral("Date")).toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(caixa.valor(QStringLiteral("EdCaixa"), QStringLiteral("Text")).toString(), QStringLiteral("9"));
    EXPECT_EQ(caixa.valor(QString(), QStringLiteral("vCFCgr")).toString(), QStringLiteral("CGR001"));
    EXPECT_FALSE(caixa.valor(QString(), QStringLiteral("ShowModal")).toBool());
    // Emptied so that the next check cannot see the report type left by the summary. The daily
    // movement must come without that preset.
    caixa = {};
    ok("Movimento Diário de Congresso/Evento", "CGR001");
    EXPECT_FALSE(caixa.tem(QStringLiteral("rdgTipoRelatorio"), QStringLiteral("ItemIndex")));
    // The analyses read the event from their label.
    core::PresetTela analise;
    core::registraTela(QStringLiteral("TFrmCRank"), [&](const core::PresetTela& p) { analise = p; });
    ok("Ranking por Produto", "CGR001");
    EXPECT_EQ(analise.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")).toString(),
              QStringLiteral("CGR001   CONGRESSO DE MEDICINA"));
    // The full list in order, which also proves that the processes that succeeded, and the click
    // without an event, showed no message.
    EXPECT_EQ(roteiro.texts(), (QStringList{QStringLiteral("Não existem lançamentos para este congresso/evento"),
                                       QStringLiteral("Não existem diferenças neste congresso/evento"),
                                       QStringLiteral("Data inválida")}));
}

TEST_P(AuditoriaCgrTest, TheEventSaleOpensTheOrderScreenOnTheSends)
{
    // The open send items fill the exam list as the main window arranges it.
    core::InstalaPendencias(*dm_);
    nvx::testing::ScopedUi roteiro;
    consignment::TFrmVdCgr f;
    f.LblProcesso->setText(QStringLiteral("Venda em Congresso/Evento"));
    // An event without sends is refused with a message before any order screen opens; no handler
    // is set yet.
    f.DBCF->setText(QStringLiteral("CGR002"));
    f.BtnOK->click();
    QString visto;
    // The order's data is read while the screen is open. The expected "2000001CGR001" is operation
    // 2, customer 000001 and event CGR001: the sale is prepared for that customer, not for the
    // event as customer. The final 3 counts the open send items.
    roteiro.onModal([&](QDialog& d) {
        visto = d.windowTitle() + QLatin1Char('|') + DM->AuxCtr[QStringLiteral("OP")].asString()
                + DM->AuxCtr[QStringLiteral("CLIFORN")].asString() + DM->AuxCtr[QStringLiteral("CGR")].asString()
                + QLatin1Char('|') + core::contexto().Op + QLatin1Char('|') + QString::number(DM->AxExame.recordCount());
        return int(nvx::ui::mrCancel);
    });
    f.DBCF->setText(QStringLiteral("CGR001"));
    f.BtnOK->click();
    EXPECT_EQ(visto, QStringLiteral("Venda em Congresso/Evento - CGR001 CONGRESSO DE MEDICINA|2000001CGR001|Venda Cgr|3"));
    // Cancelling the screen must leave no current order number in the shared context.
    EXPECT_EQ(core::contexto().vNPED, 0);
    EXPECT_EQ(roteiro.texts(), QStringList{QStringLiteral("Não existem lançamentos disponíveis para este congresso/evento")});
}

// The stock export hands the send's items, the event's row and the send's invoice to
// the export routine, the same each time, and writes nothing.
TEST_P(AuditoriaCgrTest, TheStockExportHandsTheSendToTheExportRoutine)
{
    nvx::testing::ScopedUi roteiro;
    // Only order 100 gets a series and a value of its own. Order 101 keeps no invoice, no series
    // and the value 1, so the two exports can be told apart.
    exec("update ctr set serie = '1', vlped = 44.5 where nped = 100");
    exec("update cliforn set email = 'evento@exemplo.com.br' where codigo = 'CGR001'");
    QStringList recebido;
    // Takes the place of the export routine under its registered name and records what reaches it:
    // the presets, the current order number, the customer row and the items.
    core::registraTela(QStringLiteral("AbreRotEmail"), [&](const core::PresetTela& p) {
        QString itens;
        // The items have to be read inside the call, because the screen closes this dataset
        // afterwards.
        for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
            itens += DM->AuxPed[QStringLiteral("NBOOK")].asString() + QLatin1Char('x')
                     + DM->AuxPed[QStringLiteral("QTDE")].asString() + QLatin1Char(' ');
        recebido << p.valor(QString(), QStringLiteral("Tipo")).toString() + QLatin1Char('|')
                        + p.valor(QString(), QStringLiteral("Caption")).toString() + QLatin1Char('|')
                        + p.valor(QString(), QStringLiteral("vNFExp")).toString() + QLatin1Char('|')
                        + p.valor(QString(), QStringLiteral("vSerieExp")).toString() + QLatin1Char('|')
                        + QString::number(p.valor(QString(), QStringLiteral("vTotalExp")).toDouble()) + QLatin1Char('|')
                        + QString::number(core::contexto().vNPED) + QLatin1Char('|')
                        + DM->Clientes[QStringLiteral("CODIGO")].asString().trimmed() + QLatin1Char('|') + itens.trimmed();
    });
    const QString antes = retrato();
    consignment::TFrmExpCgr f;
    EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Exportação de Estoque"));
    // This click must do nothing; an export here would make the count of three below fail.
    f.BtnImp->click(); // nothing listed yet
    f.DBForn->setText(QStringLiteral("CGR002"));
    f.BtnFiltrar->click();
    f.DBForn->setText(QStringLiteral("CGR001"));
    EXPECT_EQ(f.LblForn->text(), QStringLiteral("CONGRESSO DE MEDICINA"));
    f.BtnFiltrar->click();
    // Orders 100 and 101 only: the return 102 and the sale 103 belong to the event but are not
    // sends.
    ASSERT_EQ(f.Ctr.recordCount(), 2);
    f.BtnImp->click();
    f.BtnImp->click();
    f.Ctr.next();
    f.BtnImp->click();
    ASSERT_EQ(recebido.size(), 3);
    // The item goes out with the 3 units sent, not the 2 still open, so write-offs do not change
    // what is exported.
    EXPECT_EQ(recebido[0], QStringLiteral("4|Estoque de Congresso|555|1|44.5|100|CGR001|000010x3"));
    EXPECT_EQ(recebido[1], recebido[0]);
    // Without an invoice, both the number and the series arrive empty, and the order still goes
    // out with its two items.
    EXPECT_EQ(recebido[2], QStringLiteral("4|Estoque de Congresso|||1|101|CGR001|000010x2 000020x4"));
    EXPECT_EQ(core::contexto().vNPED, 0);
    EXPECT_FALSE(DM->AuxPed.active());
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(roteiro.texts(), QStringList{QStringLiteral("Não existem notas/pedidos para este Congresso/Evento")});
}

// Runs the cases on the database backends of the fixture, which is why the tests branch on
// isPostgres(). The two that start separate workstations are skipped where there is no shared
// server.
NVX_INSTANTIATE_DB_TEST(AuditoriaCgrTest);

} // namespace
