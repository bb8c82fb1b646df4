// The resets of an event computer's database: the guards (support right, the event
// computer's mark, the passwords), "Zera Evento" in one transaction with its exit
// operation, and "Zera Tudo" emptying whole or not at all. Both engines.
#include "consignment/events/registroeventos.h"
#include "consignment/events/tfrmzeracgr.h"
#include "consignment/events/zeraevento.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/forms/telas.h"
#include "core/principal/senhas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace nvx;

namespace {

class ZeraEventoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vFilial = QStringLiteral("001");
        core::principal().vUsuario = QStringLiteral("SUPORTE");
        exec("delete from base");
        exec("insert into base (codigo, evento) values ('EV1', ?)", {true});
        installSettings().set(QStringLiteral("Suporte/SenhaZeraEvento"), core::GeraHashSenha(QStringLiteral("evento123")));
        installSettings().set(QStringLiteral("Suporte/SenhaZeraTudo"), core::GeraHashSenha(QStringLiteral("tudo456")));
        exec("insert into moedas (codigo, nome, valor) values ('USD', 'DOLAR', 5)");
        exec("insert into cliforn (codigo, tipo, nome, shortn) values ('ED0001', 'F', 'EDITORA', 'EDIT'),"
             " ('CLI001', 'C', 'CLIENTE', null)");
        // 000010 3 in the shop; 000020 2 short, priced in dollars; 000030 only in the
        // deposit; 000040 in another branch; Z00001 kept by the full reset.
        produto("000010", 3, 0, "001", 10, "R$");
        produto("000020", -2, 0, "001", 1, "USD");
        produto("000030", 0, 4, "001", 8, "R$");
        produto("000040", 7, 0, "002", 8, "R$");
        produto("Z00001", 0, 0, "001", 8, "R$");
        exec("insert into ctr (nped, op, filial, vlped) values (50, '2', '001', 100)");
        // A stock-take deposit header without value, with its items; another branch's.
        exec("insert into ctr (nped, op, filial, vlped) values (51, 'B', '001', 0), (52, 'B', '002', 0)");
        exec("insert into movfil (nped, nbook, qtde) values (51, '000030', 4), (52, '000040', 1)");
        exec("insert into movcli (nped, nbook, qtde) values (50, '000010', 1), (51, '000010', 1)");
        exec("insert into orc (nped, nbook, filial, qtde, env, baixa) values (7, '000010', '001', 1, ?, null),"
             " (8, '000010', '002', 1, ?, null), (9, '000010', '001', 1, ?, null)",
             {false, false, true});
        exec("insert into ctrped (nped, op, filial, env) values (7, 'O', '001', 'P'), (8, 'O', '002', 'P'),"
             " (9, 'O', '001', 'E')");
        exec("insert into lista (nped, nbook, qtde) values (1, '000010', 1), (1, 'Z00001', 1)");
        exec("insert into logus (dtop, usuario, op) values (?, 'OUTRO', 'AltStLv')", {QDateTime::currentDateTime()});
    }
    void TearDown() override
    {
        installSettings().clear();
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    void produto(const char* nbook, int disp, int dp, const char* filial, double list, const char* moeda)
    {
        exec("insert into livros (nbook, title, di, tpprod, list, prcusto, moeda, publisher) values (?, 'LIVRO', 'D', 'L', ?, 2, ?, 'ED0001')"
             " on conflict (nbook) do nothing",
             {QString::fromLatin1(nbook), list, QString::fromLatin1(moeda)});
        if (disp != 0 || dp != 0 || QByteArray(nbook).startsWith('0'))
            exec("insert into estoque (nbook, filial, di, disp, dp, ev, reserva, qtped, exame, consig, qtsep)"
                 " values (?, ?, 'D', ?, ?, 0, 0, 0, 0, 0, 0)",
                 {QString::fromLatin1(nbook), QString::fromLatin1(filial), disp, dp});
    }
    QString retrato()
    {
        QString r;
        for (const char* t : {"ctr", "movcli", "movfil", "estoque", "orc", "ctrped", "livros", "lista", "logus", "cliforn"})
            r += QString::number(conta(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)))) + QLatin1Char('/');
        return r + scalar("select sum(disp) from estoque").toString() + QLatin1Char('/')
               + scalar("select count(*) from orc where baixa = 'C'").toString() + QLatin1Char('/')
               + scalar("select count(*) from ctrped where env = 'F'").toString();
    }
};

TEST_P(ZeraEventoTest, ZeraEventoEmptiesTheBranchStockInOneExit)
{
    const auto r = consignment::ZeraCongresso(conn(), QStringLiteral("001"), QStringLiteral("SUPORTE"));
    EXPECT_EQ(r.nped, 53);
    EXPECT_EQ(r.itens, 2);
    EXPECT_EQ(scalar("select op || cliforn || tipo || filial || es || usuario || obs from ctr where nped = 53").toString(),
              QStringLiteral("C001X001SSUPORTEZera Congresso"));
    // 3 x 10, and -2 x 5 (one dollar at 5): the short stock lowers the value.
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where nped = 53").toDouble(), 20);
    EXPECT_EQ(scalar("select nbook || ':' || qtde || ':' || shortn from movfil where nped = 53 order by nbook").toString(),
              QStringLiteral("000010:3:EDIT"));
    EXPECT_DOUBLE_EQ(scalar("select vlvenda from movfil where nped = 53 and nbook = '000020'").toDouble(), -10);
    EXPECT_DOUBLE_EQ(scalar("select prunit from movfil where nped = 53 and nbook = '000020'").toDouble(), 5);
    EXPECT_EQ(conta("select count(*) from estoque where filial = '001' and disp <> 0"), 0);
    EXPECT_EQ(conta("select count(*) from estoque where filial = '001' and disp = 0 and atualizar = 'S'"), 2);
    EXPECT_EQ(conta("select dp from estoque where nbook = '000030'"), 4);
    EXPECT_EQ(conta("select disp from estoque where filial = '002'"), 7);
    // The branch's open quotes and orders closed, the other branch's left.
    EXPECT_EQ(scalar("select nped from orc where baixa = 'C'").toInt(), 7);
    EXPECT_EQ(scalar("select nped from ctrped where env = 'F' and atualizar = 'N'").toInt(), 7);
    // The branch's operation without value goes with its items; the other branch's stays.
    EXPECT_EQ(conta("select count(*) from ctr where nped = 51") + conta("select count(*) from movfil where nped = 51")
                  + conta("select count(*) from movcli where nped = 51"),
              0);
    EXPECT_EQ(conta("select count(*) from movfil where nped = 52"), 1);
    EXPECT_EQ(conta("select count(*) from logus where op = 'ZeraEvento' and usuario = 'SUPORTE' and nped = 53"), 1);

    // Nothing available: no operation and no other change.
    const QString antes = retrato();
    EXPECT_EQ(consignment::ZeraCongresso(conn(), QStringLiteral("001"), QStringLiteral("SUPORTE")).nped, 0);
    EXPECT_EQ(retrato(), antes);
}

TEST_P(ZeraEventoTest, BothResetsRefuseADatabaseThatIsNoEventComputer)
{
    exec("update base set evento = ?", {false});
    const QString antes = retrato();
    const QString recusa = QStringLiteral("Esta base não está marcada como computador de congresso/evento.");
    EXPECT_EQ(erroDe([&] { consignment::ZeraCongresso(conn(), QStringLiteral("001"), QStringLiteral("SUPORTE")); }), recusa);
    EXPECT_EQ(erroDe([&] { consignment::ZeraTudo(conn(), QStringLiteral("SUPORTE")); }), recusa);
    EXPECT_EQ(retrato(), antes);
}

TEST_P(ZeraEventoTest, ZeraTudoEmptiesTheMovementsAndNumberingGoesOn)
{
    const int ultimo = 52;
    std::vector<int> etapas;
    consignment::ZeraTudo(conn(), QStringLiteral("SUPORTE"), [&](int e) { etapas.push_back(e); });
    EXPECT_EQ(int(etapas.size()), consignment::EtapasZeraTudo);
    for (const char* t : {"ctr", "movcli", "movfil", "estoque", "orc", "ctrped", "movfin", "caixa", "movfor", "nfiscal",
                          "reserva", "credcl", "ctrrec", "recibos", "ctrcx", "auditoria", "sgrsup", "agrfin", "pedfor",
                          "pedfil", "ctg", "movest", "est_anual", "est_corte", "movest_csg", "est_corte_csg"})
        EXPECT_EQ(conta(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(scalar("select nbook from livros").toString(), QStringLiteral("Z00001"));
    EXPECT_EQ(scalar("select nbook from lista").toString(), QStringLiteral("Z00001"));
    EXPECT_EQ(conta("select count(*) from cliforn"), 2);
    EXPECT_EQ(scalar("select op || usuario from logus").toString(), QStringLiteral("ZeraTudoSUPORTE"));
    EXPECT_GT(Bib::ProximoRegistro(conn(), QStringLiteral("CTR"), QStringLiteral("NPED")), ultimo);
    EXPECT_GT(Bib::ProximoRegistro(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED")), 9);
}

TEST_P(ZeraEventoTest, AFailingStepOfZeraTudoKeepsEveryTableAsItWas)
{
    const QString antes = retrato();
    const QString erro = erroDe([&] {
        consignment::ZeraTudo(conn(), QStringLiteral("SUPORTE"), [](int e) {
            if (e == consignment::EtapasZeraTudo)
                throw std::runtime_error("falha injetada");
        });
    });
    EXPECT_EQ(erro, QStringLiteral("Etapa 29 (LIVROS): falha injetada"));
    EXPECT_EQ(retrato(), antes);
    // A failing statement, on the engine itself, undoes the steps before it too.
    exec(isPostgres() ? "create function falha_zera() returns trigger language plpgsql as $$ begin raise exception 'falha'; end $$"
                      : "create trigger falha_zera before delete on lista begin select raise(abort, 'falha'); end");
    if (isPostgres())
        exec("create trigger falha_zera before delete on lista for each row execute function falha_zera()");
    EXPECT_TRUE(erroDe([&] { consignment::ZeraTudo(conn(), QStringLiteral("SUPORTE")); }).startsWith(QStringLiteral("Etapa 28 (LISTA)")));
    EXPECT_EQ(retrato(), antes);
}

TEST_P(ZeraEventoTest, TheScreenAsksChecksThePasswordAndTheMark)
{
    nvx::testing::ScopedUi roteiro;
    consignment::registraEventos();
    // Only support users reach it.
    core::principal().vUsuario = QStringLiteral("CAIXA");
    core::abreTela({QStringLiteral("TFrmZeraCgr"), {}}, QStringLiteral("MnuZeraCgrClick"));
    core::principal().vUsuario = QStringLiteral("SUPORTE");
    const QString antes = retrato();
    consignment::TFrmZeraCgr f;
    EXPECT_EQ(f.BtnOK->text(), QStringLiteral("&Zerar"));
    // No to the question; a wrong password; the right one on a database without the mark.
    roteiro.answer(ui::No);
    f.BtnOK->click();
    f.EdtSenhaEvento->setText(QStringLiteral("tudo456"));
    roteiro.answer(ui::Yes);
    f.BtnOK->click();
    exec("update base set evento = ?", {false});
    f.EdtSenhaEvento->setText(QStringLiteral("evento123"));
    roteiro.answer(ui::Yes);
    f.BtnOK->click();
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(f.LblConcluido->isVisible());
    exec("update base set evento = ?", {true});
    roteiro.answer(ui::Yes);
    f.BtnOK->click();
    EXPECT_FALSE(f.LblConcluido->isHidden());
    EXPECT_FALSE(f.BtnOK->isEnabled());
    EXPECT_EQ(conta("select count(*) from logus where op = 'ZeraEvento'"), 1);
    // The full reset on its page, with its own password.
    consignment::TFrmZeraCgr g;
    g.PageControl1->setCurrentWidget(g.TabTudo);
    g.EdtSenhaTudo->setText(QStringLiteral("evento123"));
    roteiro.answer(ui::Yes);
    g.BtnOK->click();
    g.EdtSenhaTudo->setText(QStringLiteral("tudo456"));
    roteiro.answer(ui::Yes);
    g.BtnOK->click();
    EXPECT_EQ(conta("select count(*) from livros"), 1);
    EXPECT_EQ(g.Barra1->value(), consignment::EtapasZeraTudo);
    const QStringList t = roteiro.texts();
    ASSERT_GE(t.size(), 8);
    EXPECT_EQ(t[0], QStringLiteral("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(t[1], QStringLiteral("Você está utilizando um computador de Congresso?\rTem certeza que deseja zerar este evento?"));
    EXPECT_EQ(t[3], QStringLiteral("Digite a senha para continuar."));
    EXPECT_EQ(t[5], QStringLiteral("Esta base não está marcada como computador de congresso/evento."));
    EXPECT_EQ(t[7].left(33), QStringLiteral("Utilize esta rotina somente após:"));
    EXPECT_EQ(t[8], QStringLiteral("Digite a senha para continuar."));
}

#ifdef NVX_POSTO_ZERAEVENTO
// An event computer running a reset in a process of its own: "E" for "Zera Evento",
// "T" for "Zera Tudo".
void iniciaZera(QProcess& p, const nvx::testing::TempDatabase& base, const QString& pasta, const char* qual)
{
    const QString arquivo = pasta + QStringLiteral("/zera%1.txt").arg(QLatin1String(qual));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(qual);
    f.write("\r\n");
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NVX_POSTO_ZERAEVENTO), {QStringLiteral("pg"), base.databaseName(), arquivo});
    ASSERT_TRUE(p.waitForStarted());
}

// Every row of every table of the database, in one text.
QString retratoCompleto(db::Connection& c)
{
    QStringList tabelas;
    {
        QSqlQuery& q = c.select(QStringLiteral("select table_name from information_schema.tables"
                                               " where table_schema = current_schema() and table_type = 'BASE TABLE'"
                                               " order by table_name"));
        while (q.next())
            tabelas << q.value(0).toString();
        q.finish();
    }
    QString r;
    for (const QString& t : tabelas)
        r += t + QLatin1Char(':')
             + c.scalar(QStringLiteral("select string_agg(x::text, '|' order by x::text) from %1 x").arg(t)).toString()
             + QLatin1Char('\n');
    return r;
}

// A workstation killed (SIGKILL) in the middle of either reset, while it holds its
// rows and after some of its statements: the server ends its transaction, the database
// holds exactly what it held before, and the next run of the reset goes to the end.
TEST_P(ZeraEventoTest, AWorkstationKilledMidResetLeavesTheDatabaseAsItWas)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations share the PostgreSQL server";
    struct Caso {
        const char* qual;
        // A row the reset reaches after its first statements, held here so that it waits.
        const char* trava;
        // Rows the reset has locked by then: none of them free while it waits.
        const char* presas;
    };
    const Caso casos[] = {
        // "Zera Evento": the stock rows locked, the exit and its items written, the stock
        // moved; it waits to close the branch's quotes.
        {"E", "select nped from orc where nped = 7 for update",
         "select count(*) from (select nbook from estoque where filial = '001' and nbook in ('000010', '000020')"
         " for update skip locked) x"},
        // "Zera Tudo": fifteen tables emptied; it waits to empty LOGUS.
        {"T", "select op from logus for update",
         "select count(*) from (select nped from ctr for update skip locked) x"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.qual);
        const QString antes = retratoCompleto(conn());
        db::Connection outra;
        outra.open(tempDb().params());
        outra.beginTransaction();
        outra.exec(QString::fromLatin1(caso.trava));
        QTemporaryDir pasta;
        QProcess p;
        iniciaZera(p, tempDb(), pasta.path(), caso.qual);
        const QString esperando = QStringLiteral("select pid from pg_stat_activity where datname = current_database()"
                                                 " and wait_event_type = 'Lock'");
        QElapsedTimer t;
        t.start();
        while (conta(esperando) == 0 && t.elapsed() < 60000 && p.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_NE(conta(esperando), 0) << p.readAllStandardError().toStdString();
        const int pid = conta(esperando);
        EXPECT_EQ(conta(QString::fromLatin1(caso.presas)), 0);
        p.kill();
        p.waitForFinished();
        // The held row let go: the dead workstation's statement ends, the server finds
        // the client gone and rolls its transaction back.
        outra.rollback();
        outra.close();
        t.restart();
        while (conta("select count(*) from pg_stat_activity where pid = ?", {pid}) > 0 && t.elapsed() < 60000)
            QThread::msleep(20);
        ASSERT_EQ(conta("select count(*) from pg_stat_activity where pid = ?", {pid}), 0);
        EXPECT_EQ(retratoCompleto(conn()), antes);
        // The reset run again goes to the end.
        QProcess de_novo;
        iniciaZera(de_novo, tempDb(), pasta.path(), caso.qual);
        ASSERT_TRUE(de_novo.waitForFinished(120000));
        EXPECT_EQ(de_novo.exitCode(), 0) << de_novo.readAllStandardError().toStdString();
        const QString saida = QString::fromUtf8(de_novo.readAllStandardOutput()).trimmed();
        if (QByteArray(caso.qual) == "E") {
            EXPECT_EQ(saida, QStringLiteral("nped 53 itens 2"));
            EXPECT_EQ(conta("select count(*) from estoque where filial = '001' and disp <> 0"), 0);
            EXPECT_EQ(conta("select count(*) from logus where op = 'ZeraEvento' and nped = 53"), 1);
        } else {
            EXPECT_EQ(saida, QStringLiteral("tudo"));
            EXPECT_EQ(scalar("select nbook from livros").toString(), QStringLiteral("Z00001"));
            EXPECT_EQ(scalar("select op from logus").toString(), QStringLiteral("ZeraTudo"));
        }
    }
}
#endif

NVX_INSTANTIATE_DB_TEST(ZeraEventoTest);

} // namespace
