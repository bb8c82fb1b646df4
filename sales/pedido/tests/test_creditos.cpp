// The credit-limit check of a customer and the credit rows of returns and cancelled
// quotes, numbered without collisions between workstations. Both engines.
#include "core/bib/bib_lookups.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/creditos.h"
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;
using nvx::core::DM;
using nvx::testing::ScopedUi;

namespace {

// Provides a customer with a limit of 1000, one with limit 0, which means no limit, and a
// supplier. The party type lives in the shared context, outside the fixture, so it is saved before
// a test and put back afterwards; otherwise "FF" set by one test could steer the next.
class CreditosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        tipoCF_ = core::contexto().vTipoCF;
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, limite) values ('300001','C','ANA SOUZA',1000),"
                            " ('300002','C','SEM LIMITE',0), ('F00001','F','EDITORA X',0)"));
        exec(QStringLiteral("insert into base (codigo, parc_unica) values ('1', ?)"), {true});
    }
    void TearDown() override
    {
        core::contexto().vTipoCF = tipoCF_;
        SistemaTest::TearDown();
    }
    QString tipoCF_;
};

Currency r(double v)
{
    return Currency::fromDouble(v);
}

TEST_P(CreditosTest, LimiteDeCreditoAvisaPerguntaOuBloqueia)
{
    struct Caso {
        const char* nome;
        const char* cliente;
        const char* modo;
        const char* op;
        double saldo, exame, pedido;
        ui::Button resposta; // NoButton: no question expected
        bool para;
        const char* texto;   // the box shown; nullptr for none
    };
    // One cent over the limit: 600 + 300 + 100.01 = 1000.01. The lines of the box are separated by
    // \r, which the comparison includes.
    const char* bloqueio = "Limite do cliente ultrapassado = R$ 1.000,00\rSaldo: 600,00 + Exame: 300,00 + Vd Prazo: "
                           "100,01 = Total: 1.000,01\rPor favor, procurar Depto Financeiro";
    // A total of exactly 1000 passes, so only a higher one stops the order. A sale with no value
    // yet is let through even at 1200 + 300, whereas operation "1" is blocked at 1200 with no
    // value. "Bloquear" shows a box without asking; "Avisar" and "Pedido" ask, and answering No
    // gives true, meaning stop.
    const std::vector<Caso> casos{
        {"sem limite", "300002", "Bloquear", "2", 5000, 0, 100, ui::NoButton, false, nullptr},
        {"no limite", "300001", "Bloquear", "2", 600, 300, 100, ui::NoButton, false, nullptr},
        {"um centavo acima", "300001", "Bloquear", "2", 600, 300, 100.01, ui::NoButton, true, bloqueio},
        {"venda sem valor ainda", "300001", "Bloquear", "2", 1200, 300, 0, ui::NoButton, false, nullptr},
        {"exame sem valor", "300001", "Bloquear", "1", 1200, 0, 0, ui::NoButton, true,
         "Limite do cliente ultrapassado = R$ 1.000,00\rSaldo: 1.200,00 + Exame: 0,00 + Vd Prazo: 0,00 = Total: "
         "1.200,00\rPor favor, procurar Depto Financeiro"},
        {"avisar, sim", "300001", "Avisar", "2", 900, 0, 200, ui::Yes, false,
         "Limite do cliente ultrapassado = R$ 1.000,00\rSaldo: 900,00 + Exame: 0,00 + Vd Prazo: 200,00 = Total: "
         "1.100,00\rContinuar esta operação?"},
        {"avisar, não", "300001", "Avisar", "2", 900, 0, 200, ui::No, true, nullptr},
        {"pedido, sim", "300001", "Pedido", "2", 900, 50, 60, ui::Yes, false,
         "Limite do cliente ultrapassado = R$ 1.000,00\rSaldo: 900,00 + Pedido: 60,00 = Total: 960,00\r"
         "Continuar esta operação?"},
        {"pedido, não", "300001", "Pedido", "2", 900, 50, 60, ui::No, true, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // ChecaLimiteCredito gets no customer code, so the customer has to be opened first for the
        // limit to be found. ASSERT ends the test here, because checking against the wrong record
        // would prove nothing.
        ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QString::fromLatin1(c.cliente)));
        // Created anew for each case, so the count of boxes below starts at zero.
        ScopedUi ui;
        if (c.resposta != ui::NoButton)
            ui.answer(c.resposta);
        EXPECT_EQ(ChecaLimiteCredito(QString::fromLatin1(c.op), QString::fromLatin1(c.modo), r(c.saldo), r(c.exame),
                                     r(c.pedido)),
                  c.para);
        // The "não" rows give no text but do expect a question, so they still count one box. Rows
        // with neither text nor answer must stay silent.
        EXPECT_EQ(ui.messages().size(), (c.texto || c.resposta != ui::NoButton) ? 1u : 0u);
        if (c.texto) {
            // The texts contain accents such as "operação", so they are decoded as UTF-8, unlike
            // the plain codes above.
            EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.texto));
            EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção!"));
            EXPECT_EQ(ui.messages().back().icon, ui::Icon::Warning);
        }
    }
}

TEST_P(CreditosTest, CreditoDeDevolucaoECancelamentoPorTipoDeParte)
{
    // Three rows that differ in one respect each: an open instalment, a settled one, and an open
    // one of another customer. All begin with RET 3, so a wrongly touched row shows up.
    exec(QStringLiteral("insert into movfin (cliforn, tipo, nominal, baixa, ret) values ('300001','C','UNICA','N',3),"
                        " ('300001','C','UNICA','S',3), ('300009','C','UNICA','N',3)"));
    // The party type picks the table: "CL" writes to CREDCL and "FF" to CREDFF.
    core::contexto().vTipoCF = QStringLiteral("CL");
    GravaCredito(501, QStringLiteral("300001"), QString(), QString(), r(80.5));
    // The "O" marks a cancelled quote: it is stored in TIPO and switches the description from
    // "Cred Dev Venda" to "Cred Cancelamento Orc".
    GravaCredito(502, QStringLiteral("300001"), QString(), QStringLiteral("O"), r(20));
    core::contexto().vTipoCF = QStringLiteral("FF");
    // With an invoice number the description names the NF, here 889; without one, as in the next
    // call, it names the order.
    GravaCredito(601, QStringLiteral("F00001"), QStringLiteral("889"), QString(), r(15));
    GravaCredito(602, QStringLiteral("F00001"), QString(), QString(), r(7));

    // Joins seven columns of each row with bars, so one comparison covers content, order and
    // number of rows. Blank columns stay visible, as in "501||80,5".
    auto linhas = [&](const QString& sql) {
        db::Query q(&conn());
        q.setSql(sql);
        q.open();
        QStringList l;
        for (; !q.eof(); q.next())
            l << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(q["NPED"].asString(), q["NF"].asString(), q["CREDITO"].asString(), q["VLBAIXA"].asString(),
                          q["BAIXA"].asString(), q["TIPO"].asString(), q["DESCRICAO"].asString());
        return l;
    };
    EXPECT_EQ(linhas(QStringLiteral("select * from credcl order by nreg")),
              (QStringList{QStringLiteral("501||80,5|0|N||Cred Dev Venda Ped 501 ANA SOUZA"),
                           QStringLiteral("502||20|0|N|O|Cred Cancelamento Orc  502 ANA SOUZA")}));
    EXPECT_EQ(linhas(QStringLiteral("select * from credff order by nreg")),
              (QStringList{QStringLiteral("601|889|15|0|N||Cred Dev Compra NF 889 EDITORA X"),
                           QStringLiteral("602||7|0|N||Cred Dev Compra Ped 602 EDITORA X")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where usuario='MARIA' and filial='001'")), 2);
    // Only the customer's open single instalments are reopened.
    QStringList movfin;
    db::Query q(&conn());
    q.setSql(QStringLiteral("select baixa, ret from movfin order by nreg"));
    q.open();
    for (; !q.eof(); q.next())
        movfin << q["BAIXA"].asString() + QLatin1Char('|') + q["RET"].asString();
    // Just the first row changes, from N to E with RET back to 0.
    EXPECT_EQ(movfin, (QStringList{"E|0", "S|3", "N|3"}));

    // The posterior invoice rewrites the return's row instead of adding one.
    core::contexto().vTipoCF = QStringLiteral("CL");
    GravaCredito(501, QStringLiteral("300001"), QStringLiteral("4321"), QString(), r(80.5));
    EXPECT_EQ(linhas(QStringLiteral("select * from credcl where nped=501")),
              QStringList{QStringLiteral("501|4321|80,5|0|N||Cred Dev Venda NF 4321 ANA SOUZA")});
    // Orders 501 and 502 still have one row each; a second row for 501 would make this 3.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl")), 2);
}

TEST_P(CreditosTest, FalhaAoGravarCreditoDesfazOPassoDoChamador)
{
    core::contexto().vTipoCF = QStringLiteral("CL");
    // Takes the table away so that the credit insert fails after the cash row has already been
    // written.
    exec(QStringLiteral("ALTER TABLE CREDCL RENAME TO CREDCL_FORA"));
    const QString erro = erroDe([&] {
        db::Transaction t(conn());
        exec(QStringLiteral("insert into caixa (dc, valor) values ('D', 1)"));
        // The error has to leave GravaCredito. If it were swallowed, the commit below would run
        // and keep the cash row without its credit.
        GravaCredito(501, QStringLiteral("300001"), QString(), QString(), r(10));
        t.commit();
    });
    // The table gets its name back before the checks, so the database is whole again whatever they
    // find.
    exec(QStringLiteral("ALTER TABLE CREDCL_FORA RENAME TO CREDCL"));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
}

TEST_P(CreditosTest, DuasEstacoesNuncaRepetemONumeroDoCredito)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "Concurrent writers need the shared server.";
    constexpr int estacoes = 2, porEstacao = 200;
    // Each station writes 200 orders and the ranges start 1000 apart, so no order number repeats
    // and no call rewrites an existing credit. This overload takes the connection and party type
    // as arguments, which lets each station work on its own connection.
    const std::vector<std::string> erros = aoMesmoTempo(estacoes, [](db::Connection& c, int e) {
        for (int i = 0; i < porEstacao; ++i)
            GravaCredito(c, QStringLiteral("CL"), e * 1000 + i, QStringLiteral("300001"), QString(), QString(), r(1));
    });
    // One empty string per station means that none of them failed.
    EXPECT_EQ(erros, std::vector<std::string>(estacoes));
    // 2 x 200 credits must give 400 different numbers; a single repeat would lower the distinct
    // count.
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nreg) from credcl")), estacoes * porEstacao);
}

NVX_INSTANTIATE_DB_TEST(CreditosTest);

} // namespace
