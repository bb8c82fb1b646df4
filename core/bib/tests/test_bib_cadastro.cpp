// The shared routines around a record's life: the user, web-shop and audit logs, the
// codes proposed for new records, and setting a book out of print. Both engines.
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include <gtest/gtest.h>
#include <functional>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>

using namespace nvx;
using nvx::core::DM;
using nvx::core::principal;

namespace {

// Common ground for the tests of logs, new codes and out-of-print books. SistemaTest supplies the
// connection and the SQL helpers, the methods here add short ways to insert a book, a customer or
// a supplier, and each test calls Bib routines and reads the tables back. The session state in
// principal() feeds those routines, so a test that changes the branch or till changes what they
// write or propose.
class BibCadastroTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, and only then is the till number put in the session. The
        // audit test expects this "03" back in the caixa column.
        SistemaTest::SetUp();
        principal().vNCaixa = QStringLiteral("03");
    }
    // A null value comes back as an empty string, so a check against QString() cannot tell a null
    // column from an empty one.
    QString texto(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toString(); }
    // Null and text that is not a number both convert to 0. Checks that expect 0 therefore use
    // count(*) or a column known to hold a number, where 0 has one meaning.
    int inteiro(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }
    // A stamp read back must lie within the server clock's readings around the call.
    void esperaCarimbo(const QDateTime& carimbo, const QDateTime& antes, const QDateTime& depois)
    {
        // ASSERT_TRUE returns only from this helper, not from the test that called it. It stops an
        // invalid date from being compared, and the test then goes on with the failure recorded.
        // The second of slack on each side covers a column that keeps whole seconds: a call at
        // 10:00:05.700 may be stored as 10:00:05, which is earlier than the reading taken before
        // it.
        ASSERT_TRUE(carimbo.isValid());
        EXPECT_GE(carimbo, antes.addSecs(-1));
        EXPECT_LE(carimbo, depois.addSecs(1));
    }
    // The reading comes from the session's server clock object and not from the test machine, so
    // the bounds and the stamps under test share one clock.
    QDateTime relogio() { return principal().fDataHoraServidor->pegaDataHora(); }

    // The title is derived from the code and the status starts as an empty string, which the
    // out-of-print tests rely on to see whether the status changed. Without an ISBN argument a
    // null string is bound.
    void livro(const QString& nbook, const QString& isbn = {})
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, STATCD) VALUES (?,?,?,'')"),
             {nbook, isbn, QString(QStringLiteral("T") + nbook)});
    }
    // The type is 'C' for a customer and 'F' for a supplier. Both live in the same table, so the
    // code tests mix them to show which rows a series counts.
    void cliforn(const QString& tipo, const QString& codigo)
    {
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES (?,?,?)"),
             {codigo, tipo, QString(QStringLiteral("N") + codigo)});
    }
};

// ---------------------------------------------------------------- logs

TEST_P(BibCadastroTest, LogDeUsuarioEAuditoriaCarimbamServidorUsuarioFilialECaixa)
{
    const QDateTime antes = relogio();
    Bib::GravaLogUS(QStringLiteral("AltStLv"), QStringLiteral("X"), QStringLiteral("000123"), 0);
    Bib::GravaLogUS(QStringLiteral("JuntarLv"), QStringLiteral("300001"), QStringLiteral("000124"), 77);
    // A type of 12 characters keeps its first 10; the description only for ALTFPG.
    Bib::GravaEvento(QStringLiteral("CANCPED_MAIS"), QStringLiteral("C"), QStringLiteral("300001"),
                     QStringLiteral("000123"), 15, 88, QStringLiteral("cliente desistiu\rdo pedido"),
                     QStringLiteral("não vai"));
    Bib::GravaEvento(QStringLiteral("ALTFPG"), QStringLiteral("C"), QStringLiteral("300001"), QString(), 0, 89,
                     QStringLiteral("troca"), QStringLiteral("de cartão para dinheiro"));
    const QDateTime depois = relogio();

    db::Query q(&conn());
    // Ordering by nreg gives the rows in the order they were written, so the first row belongs to
    // the first call above.
    q.setSql(QStringLiteral("select * from logus order by nreg"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q["op"].asString(), QStringLiteral("AltStLv"));
    EXPECT_EQ(q["cliforn"].asString(), QStringLiteral("X"));
    EXPECT_EQ(q["nbook"].asString(), QStringLiteral("000123"));
    EXPECT_EQ(q["nped"].asInteger(), 0);
    EXPECT_EQ(q["usuario"].asString(), QStringLiteral("MARIA"));
    esperaCarimbo(q["dtop"].asDateTime(), antes, depois);
    q.next();
    EXPECT_EQ(q["op"].asString(), QStringLiteral("JuntarLv"));
    EXPECT_EQ(q["nped"].asInteger(), 77);

    // The two events were given order numbers 88 and 89 so that this ordering puts CANCPED_MAIS
    // first and ALTFPG second.
    q.setSql(QStringLiteral("select * from auditoria order by nped"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q["tpev"].asString(), QStringLiteral("CANCPED_MA"));
    EXPECT_EQ(q["motivo"].asString(), QStringLiteral("cliente desistiu\rdo pedido"));
    // The text "não vai" was passed for this event but must not be stored. Null and empty are both
    // accepted, since either shows that it was dropped.
    EXPECT_TRUE(q["descricao"].isNull() || q["descricao"].asString().isEmpty());
    EXPECT_EQ(q["nf"].asInteger(), 15);
    EXPECT_EQ(q["tipo"].asString(), QStringLiteral("C"));
    EXPECT_EQ(q["cliforn"].asString(), QStringLiteral("300001"));
    EXPECT_EQ(q["nbook"].asString(), QStringLiteral("000123"));
    EXPECT_EQ(q["usuario"].asString(), QStringLiteral("MARIA"));
    EXPECT_EQ(q["filial"].asString(), QStringLiteral("001"));
    EXPECT_EQ(q["caixa"].asString(), QStringLiteral("03"));
    esperaCarimbo(q["dtev"].asDateTime(), antes, depois);
    q.next();
    EXPECT_EQ(q["tpev"].asString(), QStringLiteral("ALTFPG"));
    EXPECT_EQ(q["descricao"].asString(), QStringLiteral("de cartão para dinheiro"));
}

TEST_P(BibCadastroTest, LogDoSiteSoGuardaANotaAutorizadaDaPropriaEmpresa)
{
    // One invoice row to insert. An invalid QVariant in status stands for "no status" and is
    // turned into a typed null when the row is written, because the column must hold NULL and not
    // 0, which is the authorised status.
    struct Nota {
        int nped, nf;
        const char* serie;
        const char* tpnf;
        bool nossa;
        QVariant status;
    };
    const Nota notas[] = {
        {1, 100, "1", "55", true, 0},          // authorised
        {2, 101, "1", "55", true, 2},          // cancelled
        {3, 102, "1", "55", true, QVariant()}, // no status yet
        {4, 103, "1", "55", false, 0},         // a supplier's invoice
    };
    for (const Nota& n : notas)
        exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, NOSSANF, STATUSNF) VALUES (?,?,?,?,?,?)"),
             {n.nped, n.nf, n.serie, n.tpnf, n.nossa, n.status.isValid() ? n.status : QVariant(QMetaType::fromType<int>())});

    struct Caso {
        const char* nf;
        const char* serie;
        const char* tpnf;
        bool autorizada;
    };
    // Invoice 100 matches in full once, then fails with only the series changed and again with
    // only the type changed, so all three parts take part in the match. Invoices 101 to 103 exist
    // but fail on status or on ownership, 999 does not exist, and the empty case shows that blank
    // input gives false and raises no error.
    const Caso casos[] = {{"100", "1", "55", true},  {"100", "2", "55", false}, {"100", "1", "65", false},
                          {"101", "1", "55", false}, {"102", "1", "55", false}, {"103", "1", "55", false},
                          {"999", "1", "55", false}, {"", "", "", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(Bib::NotaAutorizada(c.nf, c.serie, c.tpnf), c.autorizada) << c.nf << "/" << c.serie << "/" << c.tpnf;

    const QDateTime antes = relogio();
    // The three calls cover an authorised invoice, a cancelled one and no invoice at all. Each
    // must still write its log row, as the status change is logged whether or not the invoice is
    // kept.
    Bib::GravaLogSite(97, 5001, 1, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("55"), QStringLiteral("ANA"));
    Bib::GravaLogSite(97, 5002, 2, QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("55"), QStringLiteral("ANA"));
    Bib::GravaLogSite(3, 5003, 5, QString(), QString(), QString(), QStringLiteral("JOSE"));
    const QDateTime depois = relogio();

    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from logsite order by nsite"));
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    q.first();
    EXPECT_EQ(q["stsite"].asInteger(), 97);
    EXPECT_EQ(q["nped"].asInteger(), 1);
    EXPECT_EQ(q["nf"].asInteger(), 100);
    EXPECT_EQ(q["serie"].asString(), QStringLiteral("1"));
    EXPECT_EQ(q["tpnf"].asString(), QStringLiteral("55"));
    EXPECT_EQ(q["vendedor"].asString(), QStringLiteral("ANA"));
    EXPECT_EQ(q["filial"].asString(), QStringLiteral("001"));
    esperaCarimbo(q["dtstatus"].asDateTime(), antes, depois);
    // The remaining rows are 5002, whose invoice 101 is cancelled, and 5003, which had none. The
    // number must be NULL and not 0, while series and type may be null or empty.
    for (q.next(); !q.eof(); q.next()) {
        EXPECT_TRUE(q["nf"].isNull()) << q["nsite"].asInteger();
        EXPECT_TRUE(q["serie"].asString().isEmpty());
        EXPECT_TRUE(q["tpnf"].asString().isEmpty());
    }
}

TEST_P(BibCadastroTest, NotaNoLogDoSiteSoNosStatusDe97EmDiante)
{
    // The statuses stand on both sides of the limit: 6 and 96 must stay without an invoice, 97 and
    // 98 must receive it. The row for web order 701 has status 98, so only its different nsite
    // keeps it out of the first update.
    for (const int st : {6, 96, 97, 98})
        exec(QStringLiteral("INSERT INTO LOGSITE (NSITE, STSITE, NPED) VALUES (700, ?, 1)"), {st});
    exec(QStringLiteral("INSERT INTO LOGSITE (NSITE, STSITE, NPED) VALUES (701, 98, 2)"));

    Bib::AtualizaNFLogSite(700, QStringLiteral("321"), QStringLiteral("2"), QStringLiteral("55"));
    EXPECT_EQ(texto(QStringLiteral("select count(*) from logsite where nf=321 and serie='2' and tpnf='55'")),
              QStringLiteral("2"));
    EXPECT_EQ(inteiro(QStringLiteral("select count(*) from logsite where nf=321 and nsite=700 and stsite>=97")), 2);
    // The counterpart of the check above: it proves that no row below 97 and no row of the other
    // web order was touched, which a count of the changed rows alone would not show.
    EXPECT_EQ(inteiro(QStringLiteral("select count(*) from logsite where nf is not null and (stsite<97 or nsite=701)")), 0);

    // A number that is not a number changes nothing and says nothing.
    nvx::testing::ScopedUi ui;
    // Order 701 has status 98 and would accept an invoice, so the unreadable number is the only
    // reason for its row to stay as it was.
    Bib::AtualizaNFLogSite(701, QStringLiteral("abc"), QStringLiteral("2"), QStringLiteral("55"));
    EXPECT_EQ(inteiro(QStringLiteral("select count(*) from logsite where nsite=701 and nf is not null")), 0);
    EXPECT_TRUE(ui.messages().empty());
}

// ---------------------------------------------------------------- new codes

TEST_P(BibCadastroTest, CodigoDeLivroTentaAsSeriesAPartirDeZero)
{
    struct Caso {
        const char* nome;
        QStringList livros;
        const char* esperado;
    };
    // The first digit is the series, and a series is full once its highest code ends in 99999,
    // whatever gaps lie below. With 000010 and 099999 present series 0 is passed over, and series
    // 1, whose highest is 100457, gives 100458. With 199999 also present the answer is 200001, the
    // start of series 2. Books in higher series do not matter while series 0 has room, hence
    // 000001 in the second case.
    const Caso casos[] = {
        {"vazio", {}, "000001"},
        {"sem a serie 0", {"100001", "100457", "500000"}, "000001"},
        {"serie 0 cheia", {"000010", "099999", "100001", "100457"}, "100458"},
        {"series 0 e 1 cheias", {"099999", "100001", "100457", "199999"}, "200001"},
        {"no meio da serie 0", {"000001", "000002", "000041"}, "000042"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM LIVROS"));
        // The counter table must be emptied along with the books. Codes already handed out are
        // remembered there, so a counter left by one case would push the next one past its
        // expected code.
        exec(QStringLiteral("DELETE FROM PROXCOD"));
        for (const QString& nb : c.livros)
            livro(nb);
        EXPECT_EQ(Bib::ProximoNbook(), QString::fromLatin1(c.esperado));
    }
}

// Follows one counter through a whole sequence: it moves on at each request, jumps ahead when a
// higher book is saved, and stays put when a request fails. Each expected code depends on the
// calls before it, so the steps cannot be reordered.
TEST_P(BibCadastroTest, CodigoDadoNaoVoltaEConversaoFalhaSemTomarCodigo)
{
    livro(QStringLiteral("000041"));
    EXPECT_EQ(Bib::ProximoNbook(), QStringLiteral("000042"));
    // Not saved yet: the next request gets the following code all the same.
    EXPECT_EQ(Bib::ProximoNbook(), QStringLiteral("000043"));
    // A book saved further up moves the series past it.
    livro(QStringLiteral("000100"));
    EXPECT_EQ(Bib::ProximoNbook(), QStringLiteral("000101"));

    // Letters at the top of the series fail the conversion, and nothing is taken.
    livro(QStringLiteral("0ABCDE"));
    // "0ABCDE" sorts after "000101" as text and so becomes the highest code of series 0, but it
    // cannot be turned into a number. The caller gets an exception, and the check after it makes
    // sure no transaction is left open on the connection.
    EXPECT_THROW(Bib::ProximoNbook(), std::invalid_argument);
    EXPECT_FALSE(conn().inTransaction());
    exec(QStringLiteral("DELETE FROM LIVROS WHERE NBOOK='0ABCDE'"));
    // The code after 000101 is still free, which proves that the failed request did not move the
    // counter.
    EXPECT_EQ(Bib::ProximoNbook(), QStringLiteral("000102"));
}

// A customer code is the branch number without leading zeros followed by five digits, so branch
// 003 starts at 300001 and branch 012 at 1200001. When the branch's series is used up, series 99
// takes over.
TEST_P(BibCadastroTest, CodigoDeClienteNaSerieDaFilialOuNa99)
{
    struct Caso {
        const char* nome;
        const char* filial;
        QStringList clientes;
        QStringList fornecedores;
        const char* esperado;
    };
    // Length matters as much as prefix. For branch 3, 30000 is too short, 3000099 too long and
    // 300009 belongs to a supplier, so the highest that counts is 300005 and the answer is 300006.
    // For branch 12 the six-digit 120009 is skipped, and in series 99 the six-digit 990008 is
    // skipped in favour of 9900007.
    const Caso casos[] = {
        {"filial 3 sem clientes", "003", {}, {}, "300001"},
        {"filial 12 sem clientes", "012", {"300004"}, {}, "1200001"},
        {"filial 3 com clientes", "3", {"300001", "300005", "30000", "3000099"}, {"300009"}, "300006"},
        {"filial 12 com clientes", "012", {"1200008", "120009", "1300001"}, {}, "1200009"},
        {"serie cheia, 99 vazia", "001", {"199999"}, {}, "9900001"},
        {"serie cheia, 99 em uso", "001", {"100001", "199999", "9900007", "990008"}, {}, "9900008"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM CLIFORN"));
        exec(QStringLiteral("DELETE FROM PROXCOD"));
        // The branch is read from the session at the time of the call, so it has to be set before
        // the code is requested.
        principal().vFilial = QString::fromLatin1(c.filial);
        for (const QString& cod : c.clientes)
            cliforn(QStringLiteral("C"), cod);
        for (const QString& cod : c.fornecedores)
            cliforn(QStringLiteral("F"), cod);
        EXPECT_EQ(Bib::ProximoCodigoCliente(), QString::fromLatin1(c.esperado));
    }
}

// Compares the quick step, which takes the next value from the counter only if it is free and
// inside the series, with the full rule, which searches the table. The quick step reports that it
// cannot answer with an empty string for codes or 0 for numbers, and the caller then has to use
// the full rule.
TEST_P(BibCadastroTest, CodigoEPedidoSeguintesSoQuandoLivresENaSerie)
{
    principal().vFilial = QStringLiteral("003");
    // A counter never brought up to its series gives nothing.
    EXPECT_EQ(Bib::CodigoClienteSeguinte(conn()), QString());
    cliforn(QStringLiteral("C"), QStringLiteral("300010"));
    EXPECT_EQ(Bib::ProximoCodigoCliente(), QStringLiteral("300011"));
    EXPECT_EQ(Bib::CodigoClienteSeguinte(conn()), QStringLiteral("300012"));
    // A code some customer took by hand: nothing, the counter as it was, and the full
    // rule goes past it.
    cliforn(QStringLiteral("C"), QStringLiteral("300013"));
    EXPECT_EQ(Bib::CodigoClienteSeguinte(conn()), QString());
    // The counter still holds 300012, the last code handed out. A quick step that moved it before
    // finding 300013 taken would leave 300013 here.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ULTIMO FROM PROXCOD WHERE SERIE='C3'")), 300012);
    EXPECT_EQ(Bib::ProximoCodigoCliente(), QStringLiteral("300014"));
    // A supplier's code is no customer's.
    cliforn(QStringLiteral("F"), QStringLiteral("300015"));
    EXPECT_EQ(Bib::CodigoClienteSeguinte(conn()), QStringLiteral("300015"));
    // The end of the series is left to the full rule (the overflow series).
    exec(QStringLiteral("UPDATE PROXCOD SET ULTIMO=399999 WHERE SERIE='C3'"));
    EXPECT_EQ(Bib::CodigoClienteSeguinte(conn()), QString());

    // The same pair of routines for plain record numbers, with the counter kept under the table's
    // name. The empty table gives 1 and the quick step 2. Once a row holds 3 the quick step
    // returns 0, and the full rule goes on to 4.
    EXPECT_EQ(Bib::ProximoRegistro(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED")), 1);
    EXPECT_EQ(Bib::RegistroSeguinte(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED")), 2);
    exec(QStringLiteral("INSERT INTO CTRPED (NPED) VALUES (3)"));
    EXPECT_EQ(Bib::RegistroSeguinte(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED")), 0);
    EXPECT_EQ(Bib::ProximoRegistro(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED")), 4);
    // Table and column names become part of the SQL text, as names cannot be bound as parameters.
    // A name with other characters in it raises invalid_argument instead of returning the 0 that
    // means "use the full rule".
    EXPECT_THROW(Bib::RegistroSeguinte(conn(), QStringLiteral("CTRPED; drop"), QStringLiteral("NPED")), std::invalid_argument);
}

// A block of codes or numbers taken in one statement only when every one of them is
// free and in the series, and what was not used given back while the counter stands
// where the block left it.
TEST_P(BibCadastroTest, BlocosDeCodigosEPedidosSoQuandoTodosLivres)
{
    principal().vFilial = QStringLiteral("003");
    EXPECT_EQ(Bib::CodigosClienteSeguintes(conn(), 3), QString());
    cliforn(QStringLiteral("C"), QStringLiteral("300010"));
    EXPECT_EQ(Bib::ProximoCodigoCliente(), QStringLiteral("300011"));
    // The return value is the first code of the block. The caller owns 300012 to 300014, and the
    // counter moves to the last of them.
    EXPECT_EQ(Bib::CodigosClienteSeguintes(conn(), 3), QStringLiteral("300012"));
    // One code of the next block held by hand (a supplier's does not count): nothing.
    cliforn(QStringLiteral("F"), QStringLiteral("300015"));
    cliforn(QStringLiteral("C"), QStringLiteral("300017"));
    EXPECT_EQ(Bib::CodigosClienteSeguintes(conn(), 3), QString());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ULTIMO FROM PROXCOD WHERE SERIE='C3'")), 300014);
    // The block of three failed because it would have included 300017. Two codes, 300015 and
    // 300016, fit before it, so a smaller request succeeds from the same counter position.
    EXPECT_EQ(Bib::CodigosClienteSeguintes(conn(), 2), QStringLiteral("300015"));
    // Two of the block given back: the counter stands where they began.
    Bib::DevolveCodigosCliente(conn(), QStringLiteral("300016"), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ULTIMO FROM PROXCOD WHERE SERIE='C3'")), 300014);
    // A counter moved since is left as it is.
    Bib::DevolveCodigosCliente(conn(), QStringLiteral("300016"), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ULTIMO FROM PROXCOD WHERE SERIE='C3'")), 300014);
    // A block past the end of the series is left to the full rule.
    exec(QStringLiteral("UPDATE PROXCOD SET ULTIMO=399997 WHERE SERIE='C3'"));
    // Three codes after 399997 would end at 400000, outside the series, so nothing is taken. Two
    // end exactly at 399999, and the last code of a series may be used.
    EXPECT_EQ(Bib::CodigosClienteSeguintes(conn(), 3), QString());
    EXPECT_EQ(Bib::CodigosClienteSeguintes(conn(), 2), QStringLiteral("399998"));

    EXPECT_EQ(Bib::ProximoRegistro(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED")), 1);
    // The block is 2 to 4. The next three would be 5 to 7 and 7 is in use, hence 0, while two give
    // 5 and 6. Giving back one number from 6 then leaves the counter at 5.
    EXPECT_EQ(Bib::RegistrosSeguintes(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED"), 3), 2);
    exec(QStringLiteral("INSERT INTO CTRPED (NPED) VALUES (7)"));
    EXPECT_EQ(Bib::RegistrosSeguintes(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED"), 3), 0);
    EXPECT_EQ(Bib::RegistrosSeguintes(conn(), QStringLiteral("CTRPED"), QStringLiteral("NPED"), 2), 5);
    Bib::DevolveRegistros(conn(), QStringLiteral("CTRPED"), 6, 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ULTIMO FROM PROXCOD WHERE SERIE='CTRPED'")), 5);
    EXPECT_THROW(Bib::RegistrosSeguintes(conn(), QStringLiteral("CTRPED; drop"), QStringLiteral("NPED"), 2),
                 std::invalid_argument);
}

// The supplier type has its own rule when its series is full: it goes on from the highest supplier
// code that sorts below "9", with no move to series 99.
TEST_P(BibCadastroTest, CodigoDeClienteOuFornecedorPorTipo)
{
    struct Caso {
        const char* nome;
        const char* filial;
        const char* tipo;
        QStringList fornecedores;
        const char* esperado;
    };
    // The comparison is by text and not by value. In the fifth case 9000001 sorts after "9" and is
    // left out, so 899999 is the highest and gives 900000. In the fourth, 1200003 is the largest
    // number but sorts before 399999, so the answer is 400000.
    const Caso casos[] = {
        {"sem fornecedores", "003", "F", {}, "300001"},
        {"o tipo conta", "003", "F", {"300002"}, "300003"},
        {"filial 12", "012", "F", {"1200041", "120099"}, "1200042"},
        // Full series: past the highest code below "9" in text order.
        {"serie cheia", "003", "F", {"399999", "250000", "1200003"}, "400000"},
        {"serie cheia, texto", "003", "F", {"399999", "899999", "9000001"}, "900000"},
        {"clientes", "003", "C", {}, "300078"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM CLIFORN"));
        // The counters are emptied with the rows, otherwise a number given in one case would carry
        // over into the next one for the same series.
        exec(QStringLiteral("DELETE FROM PROXCOD"));
        principal().vFilial = QString::fromLatin1(c.filial);
        cliforn(QStringLiteral("C"), QStringLiteral("300077")); // a customer, never a supplier's series
        for (const QString& cod : c.fornecedores)
            cliforn(QStringLiteral("F"), cod);
        EXPECT_EQ(Bib::ProximoCodigoCliforn(QString::fromLatin1(c.tipo)), QString::fromLatin1(c.esperado));
    }
}

TEST_P(BibCadastroTest, CodigoDeBarrasProprioDepoisDaConfirmacao)
{
    exec(QStringLiteral("INSERT INTO BASE (CODIGO) VALUES ('31')"));
    nvx::testing::ScopedUi ui;
    // The answer must be queued before the call, since the routine asks its question while it
    // runs. A "No" yields an empty string.
    ui.answer(nvx::ui::No);
    EXPECT_EQ(Bib::GeraCodigoBarras(), QString());
    // This has to be an ASSERT: without a message, front() on the empty list below would be
    // undefined behaviour.
    ASSERT_EQ(ui.messages().size(), 1u);
    const auto& m = ui.messages().front();
    EXPECT_EQ(m.caption, QStringLiteral("Atenção:"));
    EXPECT_EQ(m.text, QStringLiteral("Utilize este recurso para criar código de barras/isbn somente para\rprodutos "
                                     "que não possuam. Para USADOS, utilize o código do produto novo. Continuar?"));
    EXPECT_EQ(m.icon, nvx::ui::Icon::Question);
    EXPECT_EQ(m.buttons, nvx::ui::Yes | nvx::ui::No);

    // 979 0031 00001 and the EAN check digit 8; the refusal took nothing.
    ui.answer(nvx::ui::Yes);
    // The check digit weights the twelve digits 1 and 3 in turn: 9+21+9+0+0+9+1+0+0+0+0+3 is 52,
    // and 8 brings it to 60.
    EXPECT_EQ(Bib::GeraCodigoBarras(), QStringLiteral("9790031000018"));

    // Other installations' codes and other lengths do not count.
    livro(QStringLiteral("000001"), QStringLiteral("9790031000049"));
    livro(QStringLiteral("000002"), QStringLiteral("9790032000999"));
    livro(QStringLiteral("000003"), QStringLiteral("979003100099"));
    ui.answer(nvx::ui::Yes);
    EXPECT_EQ(Bib::GeraCodigoBarras(), QStringLiteral("9790031000056"));
}

// Workstations asking at the same moment, each on its own connection, never get the
// same code.
TEST_P(BibCadastroTest, ConexoesAoMesmoTempoNuncaRecebemOMesmoCodigo)
{
    // These two rows fix where the book and supplier series start, so the full range of codes
    // expected at the end is known in advance.
    livro(QStringLiteral("000500"));
    cliforn(QStringLiteral("F"), QStringLiteral("100010"));
    constexpr int Estacoes = 4, Pedidos = 40;
    // The lists are created at full size before the threads start, and each thread appends only to
    // the element with its own index. That is why no lock is needed around them.
    std::vector<QStringList> livros(Estacoes), fornecedores(Estacoes), letras(Estacoes), serie(Estacoes);
    const std::vector<std::string> erros = aoMesmoTempo(Estacoes, [&](db::Connection& c, int e) {
        // The four kinds of code are requested in turn within one loop, so the workstations
        // compete for several counters at once and not just for one.
        for (int i = 0; i < Pedidos; ++i) {
            livros[e] << Bib::ProximoNbook(c);
            fornecedores[e] << Bib::ProximoCodigoCliforn(c, QStringLiteral("F"));
            letras[e] << Bib::ProximoNbookLetras(c, QStringLiteral("MAC"));
            serie[e] << Bib::ProximoCodigoSerie(c, QStringLiteral("C"), QStringLiteral("45"));
        }
    });
    // Sets drop duplicates, so a size of 4 x 40 = 160 proves that no code was given twice. They
    // also sort, and as the codes of one kind have equal length, text order is number order. First
    // 450001 and last 450160 with 160 entries therefore means that no number was skipped either.
    std::set<QString> todosLivros, todosFornecedores, todosLetras, todaSerie;
    for (int e = 0; e < Estacoes; ++e) {
        // An exception in a workstation's thread shows up as text in its entry, so an empty string
        // means that all its requests went through.
        EXPECT_EQ(erros[e], std::string()) << e;
        todosLivros.insert(livros[e].cbegin(), livros[e].cend());
        todosFornecedores.insert(fornecedores[e].cbegin(), fornecedores[e].cend());
        todosLetras.insert(letras[e].cbegin(), letras[e].cend());
        todaSerie.insert(serie[e].cbegin(), serie[e].cend());
    }
    ASSERT_EQ(todaSerie.size(), size_t(Estacoes * Pedidos));
    EXPECT_EQ(*todaSerie.begin(), QStringLiteral("450001"));
    EXPECT_EQ(*todaSerie.rbegin(), QStringLiteral("450160"));
    ASSERT_EQ(todosLetras.size(), size_t(Estacoes * Pedidos));
    EXPECT_EQ(*todosLetras.begin(), QStringLiteral("MAC001"));
    EXPECT_EQ(*todosLetras.rbegin(), QStringLiteral("MAC160"));
    ASSERT_EQ(todosLivros.size(), size_t(Estacoes * Pedidos));
    EXPECT_EQ(*todosLivros.begin(), QStringLiteral("000501"));
    EXPECT_EQ(*todosLivros.rbegin(), QStringLiteral("000660"));
    ASSERT_EQ(todosFornecedores.size(), size_t(Estacoes * Pedidos));
    EXPECT_EQ(*todosFornecedores.begin(), QStringLiteral("100011"));
    EXPECT_EQ(*todosFornecedores.rbegin(), QStringLiteral("100170"));
}

// Workstations flagging the stock of the same new books at once: each book ends with
// one row in the branch, flagged, and no workstation meets a duplicate key.
TEST_P(BibCadastroTest, EstoqueDeProdutoNovoEmVariasEstacoesAoMesmoTempo)
{
    constexpr int Estacoes = 4, Livros = 30;
    // Every workstation walks through the same codes, 000000 to 000029, in the same order, which
    // makes them meet on the creation of the same row. None of these books has a stock row
    // beforehand.
    const std::vector<std::string> erros = aoMesmoTempo(Estacoes, [&](db::Connection& c, int) {
        for (int i = 0; i < Livros; ++i)
            Bib::RecalculaEstoque(c, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("D"));
    });
    for (int e = 0; e < Estacoes; ++e)
        EXPECT_EQ(erros[e], std::string()) << e;
    // Thirty rows, not 4 x 30 = 120. The second count adds that each one belongs to the session's
    // branch, is marked for update and has zero stock.
    EXPECT_EQ(inteiro(QStringLiteral("select count(*) from estoque")), Livros);
    EXPECT_EQ(inteiro(QStringLiteral("select count(*) from estoque where atualizar='S' and filial=? and disp=0"),
                      {principal().vFilial}),
              Livros);
}

// ---------------------------------------------------------------- out of print

TEST_P(BibCadastroTest, ProdutoEmUsoEmQualquerMovimentoOuDocumento)
{
    const QString b = QStringLiteral("000777");
    EXPECT_FALSE(Bib::ProdutoEmUso(b));
    // Each table is tried alone. A row of another book comes first and must not count, then a row
    // of the book itself must. The table is emptied before the next one, otherwise the row left
    // behind would make the next check true without the new table being looked at.
    for (const char* t : {"MOVCLI", "MOVFOR", "MOVFIL", "RESERVA", "ORC", "PEDFOR", "PEDFIL", "INVOICE", "LISTA"}) {
        SCOPED_TRACE(t);
        const QString tabela = QString::fromLatin1(t);
        exec(QStringLiteral("INSERT INTO %1 (NBOOK, NPED) VALUES ('000778', 1)").arg(tabela));
        EXPECT_FALSE(Bib::ProdutoEmUso(b));
        exec(QStringLiteral("INSERT INTO %1 (NBOOK, NPED) VALUES (?, 2)").arg(tabela), {b});
        EXPECT_TRUE(Bib::ProdutoEmUso(b));
        exec(QStringLiteral("DELETE FROM %1").arg(tabela));
    }
}

// Adds two branches, the book B that goes out of print and a second book, Outro, whose items must
// come through untouched but influence what becomes of the whole order. The helpers write stock,
// orders and items, and read them back as short strings, so that one comparison covers several
// columns.
class EsgotaTest : public BibCadastroTest {
protected:
    const QString B = QStringLiteral("000100");
    const QString Outro = QStringLiteral("000200");

    void SetUp() override
    {
        BibCadastroTest::SetUp();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001')"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('002')"));
        livro(B);
        livro(Outro);
    }
    // QTPED starts at 9 so that a change is visible: it must be 0 after a successful run and still
    // 9 after a refused one.
    void estoque(const QString& filial, int disp, int reserva)
    {
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA, QTPED) VALUES (?,?,?,?,9)"),
             {B, filial, disp, reserva});
    }
    // Every order starts with ENV 'P'. An nsite of 0 means that it did not come from the web shop,
    // in which case no web log row is expected for it.
    void pedido(int nped, const QString& filial, int nsite = 0)
    {
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, FILIAL, ENV, NSITE, VENDEDOR) VALUES (?,?,'P',?,'ANA')"),
             {nped, filial, nsite});
    }
    // The prices agree with each other: 50 less 20 percent is 40, and the sale value is the
    // quantity times 40. That lets a test check that the value is worked out again when an item is
    // split. ENV is written as false, so a true value found later was set by the routine.
    void item(int nped, const QString& filial, const QString& nbook, const QString& baixa, int qtde, int qtbaixa = 0,
              int qtsep = 0)
    {
        exec(QStringLiteral("INSERT INTO ORC (NPED, FILIAL, NBOOK, BAIXA, QTDE, QTBAIXA, QTSEP, PRLISTA, PRUNIT, DI,"
                            " SHORTN, ENV, VLVENDA, DESCONTO) VALUES (?,?,?,?,?,?,?,50,40,'N','EDT',?,?,20)"),
             {nped, filial, nbook, baixa, qtde, qtbaixa, qtsep, false, qtde * 40.0});
    }
    // The order's items of the book as "qtde/baixa" in the order they were written.
    QStringList itens(int nped)
    {
        // Only items of book B are listed. When an item is split, the original row comes first
        // because the row for the cancelled part is written later and has a higher nreg.
        QStringList r;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select qtde, baixa from orc where nped=:n and nbook=:b order by nreg"));
        q.setParam(QStringLiteral("n"), nped);
        q.setParam(QStringLiteral("b"), B);
        q.open();
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1/%2").arg(q["qtde"].asInteger()).arg(q["baixa"].asString());
        return r;
    }
    // Gives env, estorno and stsite separated by spaces. Empty columns leave their separators
    // behind, so "P  " with two trailing spaces means an order with neither of the last two set.
    QString cabecalho(int nped)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select env, estorno, stsite from ctrped where nped=:n"));
        q.setParam(QStringLiteral("n"), nped);
        q.open();
        return QStringLiteral("%1 %2 %3").arg(q["env"].asString(), q["estorno"].asString(), q["stsite"].asString());
    }
};

// Seven orders, each in a different state, go through a single call. The outcome for an order
// depends on what was already delivered or separated of the book, on the state of its other items,
// and on whether it came from the web shop.
TEST_P(EsgotaTest, PedidosReservadosCanceladosOuDivididosPorFilial)
{
    // Stock without reservations here, reservations without stock there: both go ahead.
    estoque(QStringLiteral("001"), 5, 0);
    estoque(QStringLiteral("002"), 0, 12);
    const QString f = QStringLiteral("002");
    pedido(1, f, 501); // web shop, only the book
    item(1, f, B, QStringLiteral("R"), 2);
    pedido(2, f); // the same outside the web shop
    item(2, f, B, QStringLiteral("R"), 2);
    item(2, f, Outro, QStringLiteral("E"), 1);
    pedido(3, f, 503); // web shop, still waiting for another book
    // Of 10 ordered, 3 were delivered and 2 separated. Those 5 stay reserved and the other 5
    // become a cancelled item, giving "5/R" and "5/E". The order stays at "P" because it still
    // waits for the other book.
    item(3, f, B, QStringLiteral("R"), 10, 3, 2);
    item(3, f, Outro, QStringLiteral("R"), 1);
    pedido(4, f); // the rest of the order already went out
    // Of 10 ordered, 4 were delivered and none separated, so the item is split into 4 delivered
    // and 6 cancelled. With the other item already out, nothing is pending and the order ends as
    // "F".
    item(4, f, B, QStringLiteral("R"), 10, 4);
    item(4, f, Outro, QStringLiteral("2"), 1);
    pedido(5, f, 505); // web shop, rest out
    item(5, f, B, QStringLiteral("R"), 3, 3);
    item(5, f, Outro, QStringLiteral("2"), 1);
    pedido(6, f); // served in full; the other item neither reserved, delivered nor cancelled
    item(6, f, B, QStringLiteral("R"), 3, 3);
    item(6, f, Outro, QStringLiteral("A"), 1);
    pedido(7, QStringLiteral("001")); // the other branch's order of a delivered book
    item(7, QStringLiteral("001"), B, QStringLiteral("F"), 1, 1);

    nvx::testing::ScopedUi ui;
    const QDateTime antes = relogio();
    // One call handles both branches. The lack of messages afterwards shows that stock in one
    // branch and reservations in another are no reason to refuse.
    Bib::EsgotaProduto(B);
    const QDateTime depois = relogio();
    EXPECT_TRUE(ui.messages().empty()) << ui.lastText().toStdString();

    EXPECT_EQ(cabecalho(1), QStringLiteral("C 1 6"));
    EXPECT_EQ(itens(1), QStringList{"2/E"});
    EXPECT_EQ(cabecalho(2), QStringLiteral("C  "));
    EXPECT_EQ(itens(2), QStringList{"2/E"});
    EXPECT_EQ(cabecalho(3), QStringLiteral("P 1 7"));
    EXPECT_EQ(itens(3), (QStringList{"5/R", "5/E"}));
    EXPECT_EQ(cabecalho(4), QStringLiteral("F  "));
    EXPECT_EQ(itens(4), (QStringList{"4/F", "6/E"}));
    EXPECT_EQ(cabecalho(5), QStringLiteral("F 1 98"));
    EXPECT_EQ(itens(5), QStringList{"3/R"});
    EXPECT_EQ(cabecalho(6), QStringLiteral("C  "));
    EXPECT_EQ(itens(6), QStringList{"3/R"});
    EXPECT_EQ(cabecalho(7), QStringLiteral("P  "));
    EXPECT_EQ(itens(7), QStringList{"1/F"});

    // The cancelled rest keeps the item's prices and order.
    db::Query q(&conn());
    // This is the new row made by splitting order 3. Its value is recalculated for the cancelled
    // quantity, 5 x 40 = 200, while unit prices and discount are copied. Delivered and separated
    // quantities start at 0, as those belong to the part that was kept, and ENV becomes true.
    q.setSql(QStringLiteral("select * from orc where nped=3 and nbook=:b and baixa='E'"));
    q.setParam(QStringLiteral("b"), B);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q["prlista"].asFloat(), 50);
    EXPECT_DOUBLE_EQ(q["prunit"].asFloat(), 40);
    EXPECT_DOUBLE_EQ(q["vlvenda"].asFloat(), 200);
    EXPECT_DOUBLE_EQ(q["desconto"].asFloat(), 20);
    EXPECT_EQ(q["qtbaixa"].asInteger(), 0);
    EXPECT_EQ(q["qtsep"].asInteger(), 0);
    EXPECT_TRUE(q["env"].asBoolean());
    EXPECT_EQ(q["di"].asString(), QStringLiteral("N"));
    EXPECT_EQ(q["shortn"].asString(), QStringLiteral("EDT"));
    EXPECT_EQ(q["filial"].asString(), f);

    // The web shop hears of each of its orders once.
    q.setSql(QStringLiteral("select nsite, stsite, nped, vendedor, nf from logsite order by nsite"));
    q.open();
    QStringList site;
    for (; !q.eof(); q.next())
        site << QStringLiteral("%1:%2:%3:%4:%5")
                    .arg(q["nsite"].asString(), q["stsite"].asString(), q["nped"].asString(),
                         q["vendedor"].asString(), q["nf"].asString());
    // The fields are web order, web status, order, seller and invoice, and the last one is empty
    // because no invoice is involved. Orders 2, 4, 6 and 7 have no web order number and leave no
    // row.
    EXPECT_EQ(site, (QStringList{"501:6:1:ANA:", "503:7:3:ANA:", "505:98:5:ANA:"}));

    // Reserved total: what is still "R" (orders 3, 5 and 6); nothing on order.
    EXPECT_EQ(inteiro(QStringLiteral("select reserva from estoque where nbook=? and filial='002'"), {B}), 11);
    EXPECT_EQ(inteiro(QStringLiteral("select reserva from estoque where nbook=? and filial='001'"), {B}), 0);
    EXPECT_EQ(inteiro(QStringLiteral("select sum(qtped) from estoque where nbook=?"), {B}), 0);

    EXPECT_EQ(texto(QStringLiteral("select statcd from livros where nbook=?"), {B}), QStringLiteral("X"));
    EXPECT_EQ(scalar(QStringLiteral("select dtatual from livros where nbook=?"), {B}).toDate(), depois.date());
    q.setSql(QStringLiteral("select op, cliforn, nbook, nped, dtop from logus"));
    q.open();
    // A single log row is expected although two branches were processed, so the status change is
    // logged once per book and not once per branch.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q["op"].asString(), QStringLiteral("AltStLv"));
    EXPECT_EQ(q["cliforn"].asString(), QStringLiteral("X"));
    EXPECT_EQ(q["nbook"].asString(), B);
    esperaCarimbo(q["dtop"].asDateTime(), antes, depois);
}

// Covers the documents other than sales orders. Every row starts with quantity 4 and 1 settled, so
// closing it shows as 4 settled with baixa "0", and an untouched row still shows 1.
TEST_P(EsgotaTest, FechaPedidosDeFornecedorEFilialEReservasAbertas)
{
    estoque(QStringLiteral("001"), 0, 0);
    estoque(QStringLiteral("002"), 0, 0);
    struct Linha {
        const char* tabela;
        int nped;
        const char* filial;
        const char* nbook;
        QVariant baixa;
        const char* depois; // "qtbaixa/baixa" afterwards, or "-" for a deleted row
    };
    // A typed null binds as NULL, whereas QString("") binds as an empty string. Both mean an open
    // row, and the table below tries both.
    const QVariant nulo(QMetaType::fromType<QString>());
    // Rows with "F" or "0" are already closed and keep their quantity. Supplier rows with order
    // number 0 are different: for this book the row is deleted even though it is closed, while the
    // other book's row with number 0 stays.
    const Linha linhas[] = {
        {"PEDFOR", 10, "001", "000100", nulo, "4/0"},
        {"PEDFOR", 11, "002", "000100", QString(""), "4/0"},
        {"PEDFOR", 12, "002", "000100", QString("F"), "1/F"},
        {"PEDFOR", 13, "002", "000200", nulo, "1/"},
        {"PEDFOR", 0, "001", "000100", QString("F"), "-"},
        {"PEDFOR", 0, "001", "000200", nulo, "1/"},
        {"PEDFIL", 20, "002", "000100", QString(""), "4/0"},
        {"PEDFIL", 21, "002", "000100", QString("0"), "1/0"},
        {"RESERVA", 30, "002", "000100", nulo, "4/0"},
        {"RESERVA", 31, "001", "000100", QString("F"), "1/F"},
    };
    for (const Linha& l : linhas)
        exec(QStringLiteral("INSERT INTO %1 (NPED, FILIAL, NBOOK, BAIXA, QTDE, QTBAIXA) VALUES (?,?,?,?,4,1)")
                 .arg(QLatin1String(l.tabela)),
             {l.nped, l.filial, l.nbook, l.baixa});
    pedido(30, QStringLiteral("002"));
    pedido(31, QStringLiteral("001"));

    nvx::testing::ScopedUi ui;
    const QDateTime antes = relogio();
    Bib::EsgotaProduto(B);
    const QDateTime depois = relogio();

    for (const Linha& l : linhas) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(l.tabela).arg(l.nped).arg(l.nbook).toStdString());
        db::Query q(&conn());
        q.setSql(QStringLiteral("select qtbaixa, baixa from %1 where nped=:n and nbook=:b").arg(QLatin1String(l.tabela)));
        q.setParam(QStringLiteral("n"), l.nped);
        // The book is needed in the search as well as the number, because two supplier rows share
        // order number 0 and differ only in the book.
        q.setParam(QStringLiteral("b"), QString::fromLatin1(l.nbook));
        q.open();
        if (qstrcmp(l.depois, "-") == 0) {
            EXPECT_TRUE(q.isEmpty());
            continue;
        }
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(QStringLiteral("%1/%2").arg(q["qtbaixa"].asInteger()).arg(q["baixa"].asString()),
                  QString::fromLatin1(l.depois));
    }
    // Closing the reservation of order 30 also stamps that order. Order 31 had its reservation
    // closed beforehand, so its date must remain null.
    esperaCarimbo(scalar(QStringLiteral("select dtatual from ctrped where nped=30")).toDateTime(), antes, depois);
    EXPECT_TRUE(scalar(QStringLiteral("select dtatual from ctrped where nped=31")).isNull());
}

TEST_P(EsgotaTest, EstoqueEReservasNaMesmaFilialRecusam)
{
    // Branch 001 has reservations but no stock and could go ahead by itself, while 002 has both
    // and causes the refusal. With the conflict in the second branch, a routine that checked and
    // wrote one branch at a time would already have changed order 1.
    estoque(QStringLiteral("001"), 0, 2);
    estoque(QStringLiteral("002"), 3, 2);
    pedido(1, QStringLiteral("001"));
    item(1, QStringLiteral("001"), B, QStringLiteral("R"), 2);
    pedido(2, QStringLiteral("002"));
    item(2, QStringLiteral("002"), B, QStringLiteral("R"), 2);

    nvx::testing::ScopedUi ui;
    Bib::EsgotaProduto(B);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("O produto 000100 não pode ser esgotado pois tem estoque e "
                                                     "reservas pendentes\rAtenda as reservas antes de fazer esta "
                                                     "operação")});
    // The refusal comes before anything is written: no branch, order or book changed.
    auto nadaMudou = [&] {
        EXPECT_EQ(itens(1), QStringList{"2/R"});
        EXPECT_EQ(cabecalho(1), QStringLiteral("P  "));
        EXPECT_EQ(itens(2), QStringList{"2/R"});
        EXPECT_EQ(inteiro(QStringLiteral("select qtped from estoque where nbook=? and filial='001'"), {B}), 9);
        EXPECT_EQ(texto(QStringLiteral("select statcd from livros where nbook=?"), {B}), QString());
        EXPECT_EQ(inteiro(QStringLiteral("select count(*) from logus")), 0);
    };
    nadaMudou();

    // Without the refusal, a statement failing at the end (the user log is away) undoes
    // the whole step, branch after branch.
    exec(QStringLiteral("update estoque set disp=0 where nbook=?"), {B});
    exec(QStringLiteral("ALTER TABLE LOGUS RENAME TO LOGUS_FORA"));
    EXPECT_ANY_THROW(Bib::EsgotaProduto(B));
    exec(QStringLiteral("ALTER TABLE LOGUS_FORA RENAME TO LOGUS"));
    nadaMudou();
}

} // namespace

// A parameterised suite runs only if it is instantiated. EsgotaTest inherits the helpers of
// BibCadastroTest but not its tests or its instantiation, so it needs a line of its own.
NVX_INSTANTIATE_DB_TEST(BibCadastroTest);
NVX_INSTANTIATE_DB_TEST(EsgotaTest);
