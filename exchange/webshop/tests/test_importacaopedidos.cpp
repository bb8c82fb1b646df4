// The web shop's order files taken in whole and once: customers, students, orders,
// items, payments, reservations and the shop's status lines, each file one
// transaction; a fault anywhere keeps nothing of the file. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "core/testing/sistematest.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/webshop/importacaopedidos.h"
#include "exchange/webshop/tests/linhassite.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/arquivoteste.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;
using namespace nvx::testing::site;
using nvx::core::DM;

namespace {

// Both documents carry valid check digits, which the import verifies. For 529982247 the weights 10
// down to 2 sum to 295, and 295 mod 11 is 9, giving 2. With that digit added, weights 11 down to 2
// sum to 347, remainder 6, giving 5. So the CPF ends in 25, and the test that wants a bad one only
// changes the ending to 00.
const QString kCpfAna = QStringLiteral("52998224725");
const QString kCpfBia = QStringLiteral("11144477735");

// Each test starts from the same small shop: payment forms, one branch with SNV at 0, one town,
// two books and their publisher. Tests build an order file in memory, run it through importa and
// then read the tables directly, so they check what was stored and not only the returned result.
class ImportacaoSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        // The base comes first because the inserts below go through the database the tests work
        // on. TearDown keeps the mirrored order and leaves the base for last.
        SistemaTest::SetUp();
        // The declared widths, by which the shop's longer fields are cut.
        core::principal().schema = nvx::testing::esquemaCompleto();
        // The till number is global state the import reads: the cash row of the loyalty credit
        // test is expected to carry this 03 in its caixa column.
        core::principal().vNCaixa = QStringLiteral("03");
        // The forms that the orders and status lines of these tests name. CL is the one the import
        // itself puts on a loyalty credit, so it must be registered even where no order line asks
        // for it.
        for (const char* f : {"VI", "OU", "MC", "CL"})
            exec(QStringLiteral("insert into fpg (codigo, nome, conta) values (?, ?, '1.03')"),
                 {QString::fromLatin1(f), QString(QStringLiteral("Forma ") + QString::fromLatin1(f))});
        exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, conta) values ('BS', 'Boleto Site', ?, '1.02')"), {true});
        // The only empresa row. SNV holds the number of the last file taken, so with 0 here the
        // first file is number 1, the default of importa, and a test that sends another file after
        // a success numbers it 2.
        exec(QStringLiteral("insert into empresa (filial, snv) values ('001', 0)"));
        // The town by which a São Paulo customer gets its codmun. Two tests expect 3550308 in the
        // customer row although nothing else they insert holds that code.
        exec(QStringLiteral("insert into municipios (codmun, uf, municipio) values (3550308, 'SP', 'SAO PAULO')"));
        // Both books cost 30.00 and belong to publisher 000123. The distributor test works its
        // whole chain of discounts out from this 30, so another price here changes every figure
        // there.
        livro(QStringLiteral("000001"), QStringLiteral("9788535902778"), 30);
        livro(QStringLiteral("000002"), QStringLiteral("9788535902779"), 30);
        // The short name starts as EDT so that the golden file's catalog section has something to
        // change: after that import it must read EDITX.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn) values ('000123', 'F', 'EDITORA', 'EDT')"));
    }
    void TearDown() override
    {
        // A trigger is still marked here only when the test ended before dropping its own. It has
        // to go before the base tears down, and PostgreSQL wants the table named in the drop while
        // SQLite takes the trigger name alone, which is why the table is remembered.
        if (gatilho_)
            exec(QStringLiteral("drop trigger if exists falha_teste") + (isPostgres() ? QStringLiteral(" on ") + *gatilho_ : QString()));
        // The schema hangs on the global principal object and would outlive this test. Emptying it
        // keeps these widths from cutting fields in a later test of the same process.
        core::principal().schema = db::Schema();
        SistemaTest::TearDown();
    }
    // List and selling price are set alike, so a test that expects a price does not depend on
    // which of the two the import reads. The publisher 000123 must already be registered for the
    // tests that look at supplier data.
    void livro(const QString& nbook, const QString& isbn, double preco)
    {
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, list, sellpr, moeda, di, publisher) "
                            "values (?, ?, 'LIVRO', ?, ?, 'R$', 'N', '000123')"),
             {nbook, isbn, preco, preco});
    }
    // The import runs on DM's own connection, the same one the checks read from, so a row left
    // uncommitted or half undone would be visible to them. The numero is that of the file and is
    // measured against SNV, not taken from the bytes.
    ResultadoArquivoSite importa(const QByteArray& bytes, int numero = 1)
    {
        return ImportaArquivoPedidos(DM->connection(), bytes, numero);
    }
    // The path is the directory macro joined to the file name at compile time. A file that cannot
    // be opened gives an empty array and no failure of its own, so look at the path first if the
    // golden test stops at its first assertion.
    static QByteArray golden()
    {
        QFile f(QStringLiteral(NVX_DADOS_SITE "/SNV1.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Trimming lets one expected value serve both engines, as a fixed-width character column comes
    // back padded with blanks. A null column and a missing row both read as an empty text, so a
    // check against an empty text cannot tell them apart.
    QString texto(const QString& sql, const QVariantList& p = {}) { return scalar(sql, p).toString().trimmed(); }
    // Null or no row reads as 0 here, so a sum over no rows passes for zero.
    double numero(const QString& sql, const QVariantList& p = {}) { return scalar(sql, p).toDouble(); }
    int snv() { return conta(QStringLiteral("select snv from empresa")); }
    // The rows the import writes, to show that nothing of a refused file stayed.
    QString retrato()
    {
        // Eleven figures joined by slashes: eight row counts, the total reserved, the number of
        // customers and SNV. It is compared only with another portrait from the same test. Apart
        // from reserva and SNV it counts rows, so a change inside an existing row, such as a
        // customer's new address, does not show and needs its own check.
        QStringList r;
        for (const char* t : {"ctrped", "orc", "caixa", "movfin", "entrega", "alunos", "pedfor", "logus"})
            r << QString::number(conta(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)));
        // With no estoque rows the sum is null; coalesce turns it into 0 so that an empty table
        // and one with nothing reserved give the same portrait.
        r << texto(QStringLiteral("select coalesce(sum(reserva), 0) from estoque"));
        r << QString::number(conta(QStringLiteral("select count(*) from cliforn where tipo='C'")));
        r << QString::number(snv());
        return r.join(QLatin1Char('/'));
    }
    // A trigger that fails the statement `evento` on `tabela` when `condicao` holds.
    void falha(const QString& evento, const QString& tabela, const QString& condicao)
    {
        // Noted before the trigger is created, so that TearDown knows the table whatever happens
        // next. The trigger has one fixed name, so a test must drop it before calling falha again.
        gatilho_ = tabela;
        if (isPostgres()) {
            // PostgreSQL keeps the condition in a function, and create or replace lets the next
            // case put its own condition in the same function. Returning new lets rows that do not
            // match go through unchanged. The raised exception leaves the transaction unusable
            // until it is rolled back.
            exec(QStringLiteral("create or replace function falha_teste() returns trigger language plpgsql as $$ begin "
                                "if %1 then raise exception 'falha de teste'; end if; return new; end $$")
                     .arg(condicao));
            exec(QStringLiteral("create trigger falha_teste before %1 on %2 for each row execute function falha_teste()")
                     .arg(evento, tabela));
        } else {
            // In SQLite the condition stands in the trigger itself. Raise with abort undoes the
            // failing statement but leaves the transaction open with the earlier rows still in it,
            // so nothing disappears unless the import rolls back. The condition's new.column form
            // is understood by both engines.
            exec(QStringLiteral("create trigger falha_teste before %1 on %2 when %3 begin select raise(abort, 'falha de teste'); end")
                     .arg(evento, tabela, condicao));
        }
    }
    // The table that holds the test trigger, or nothing when there is none. Whoever drops the
    // trigger resets it, or TearDown will try to drop it again.
    std::optional<QString> gatilho_;
};

TEST_P(ImportacaoSiteTest, TheGoldenFileBecomesItsRowsOnce)
{
    nvx::testing::ScopedUi ui;
    // The file has a catalog section, three orders and status lines. The values checked below are
    // those after the last section, not what the order lines first brought.
    const ResultadoArquivoSite r = importa(golden());
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    EXPECT_EQ(r.pedidos, 3);
    EXPECT_EQ(snv(), 1);

    // The foreign customer with its salesperson, its student and the catalog's supplier.
    const QString jose = texto(QStringLiteral("select codigo from cliforn where tipo='C' and inscr='PT123456789'"));
    // The code just found is the key of the queries that follow. Were it empty they would all read
    // no row and fail for a reason that hides the real one, so the test stops here.
    ASSERT_FALSE(jose.isEmpty());
    // A foreign customer is found by its inscr, having no CPF, and is stored with state EX and the
    // country code. Town and region share one column, joined by a dash.
    EXPECT_EQ(texto(QStringLiteral("select estado from cliforn where codigo=?"), {jose}), QStringLiteral("EX"));
    EXPECT_EQ(conta(QStringLiteral("select pais from cliforn where codigo=?"), {jose}), 600);
    EXPECT_EQ(texto(QStringLiteral("select cidade from cliforn where codigo=?"), {jose}), QStringLiteral("LISBOA - ESTREMADURA"));
    EXPECT_EQ(texto(QStringLiteral("select vendedor from cliforn where codigo=?"), {jose}), QStringLiteral("VEND07"));
    EXPECT_EQ(texto(QStringLiteral("select tipo_cli from cliforn where codigo=?"), {jose}), QStringLiteral("S"));
    EXPECT_EQ(texto(QStringLiteral("select obs from cliforn where codigo=?"), {jose}), QStringLiteral("Código do Cliente no site: S00077"));
    EXPECT_EQ(texto(QStringLiteral("select email from cliforn where codigo=?"), {jose}), QStringLiteral("jose@exemplo.pt"));
    EXPECT_TRUE(scalar(QStringLiteral("select estrangeiro from cliforn where codigo=?"), {jose}).toBool());
    EXPECT_EQ(texto(QStringLiteral("select escola from alunos where nreg=42 and codigo=?"), {jose}), QStringLiteral("000123"));
    // The supplier existed before the import as EDT, so this shows the catalog section updating a
    // row, not only adding new ones.
    EXPECT_EQ(texto(QStringLiteral("select shortn from cliforn where tipo='F' and codigo='000123'")), QStringLiteral("EDITX"));
    // The customer with a CPF is a natural person in São Paulo, with its delivery row.
    const QString ana = texto(QStringLiteral("select codigo from cliforn where cgc=?"), {kCpfAna});
    EXPECT_EQ(texto(QStringLiteral("select fj from cliforn where codigo=?"), {ana}), QStringLiteral("F"));
    EXPECT_EQ(conta(QStringLiteral("select codmun from cliforn where codigo=?"), {ana}), 3550308);
    EXPECT_EQ(texto(QStringLiteral("select fj from cliforn where cgc='11222333000181'")), QStringLiteral("J"));

    // Order 1234: authorised, "OU" for the loyalty credit, its card number cut.
    const int p1 = conta(QStringLiteral("select nped from ctrped where nsite=1234"));
    EXPECT_EQ(texto(QStringLiteral("select fpg from ctrped where nped=?"), {p1}), QStringLiteral("OU"));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=?"), {p1}), 2);
    EXPECT_EQ(texto(QStringLiteral("select env from ctrped where nped=?"), {p1}), QStringLiteral("P"));
    EXPECT_EQ(texto(QStringLiteral("select ndocto from ctrped where nped=?"), {p1}), QStringLiteral("1111"));
    EXPECT_EQ(texto(QStringLiteral("select vendedor from ctrped where nped=?"), {p1}), QStringLiteral("VEND07"));
    EXPECT_EQ(texto(QStringLiteral("select instituicao from ctrped where nped=?"), {p1}), QStringLiteral("000123"));
    EXPECT_EQ(conta(QStringLiteral("select aluno from ctrped where nped=?"), {p1}), 42);
    EXPECT_EQ(conta(QStringLiteral("select narq from ctrped where nped=?"), {p1}), 1);
    // 90.00 paid in instalments plus 10.00 of loyalty credit; the cash rows further down must add
    // up to the same 100.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select vlped from ctrped where nped=?"), {p1}), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where nped=? and baixa='R'"), {p1}), 2);
    // Its payment buffer: 90.00 in three instalments, then the credit line "CL" of 10.00.
    db::Query& pg = DM->AxPgto;
    // AxPgto belongs to DM and outlives the import: after the whole file it still holds the lines
    // of 1234. The loop adds up only the OU lines, 90.00 for the three instalments, and keeps type
    // and complement of the last line, which must be the CL credit with complement 4. The check
    // therefore depends on the order of the lines.
    double ou = 0;
    QString ultimo, complemento;
    for (pg.first(); !pg.eof(); pg.next()) {
        ultimo = pg[QStringLiteral("TIPO")].asString();
        complemento = pg[QStringLiteral("COMPL")].asString();
        if (ultimo == QLatin1String("OU"))
            ou += pg[QStringLiteral("VALOR")].asFloat();
    }
    EXPECT_DOUBLE_EQ(ou, 90);
    EXPECT_EQ(ultimo, QStringLiteral("CL"));
    EXPECT_EQ(complemento, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select sum(valor) from caixa where dc='D' and nsite=1234")), 100);

    // 1235 continues 1234's payment and has no payment rows of its own; its delivery row.
    const int p2 = conta(QStringLiteral("select nped from ctrped where nsite=1235"));
    EXPECT_EQ(texto(QStringLiteral("select autoriza from ctrped where nped=?"), {p2}), QStringLiteral("AUT778"));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=?"), {p2}), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nsite=1235")), 0);
    EXPECT_EQ(texto(QStringLiteral("select e.ende from ctrped p join entrega e on e.nreg=p.entrega where p.nped=?"), {p2}),
              QStringLiteral("RUA AUGUSTA"));
    // The total for the book over the whole file, not for 1235 alone.
    EXPECT_EQ(conta(QStringLiteral("select coalesce(sum(reserva), 0) from estoque where nbook='000001'")), 6);

    // 1236 awaited payment: the shop changed its totals, then its payment form.
    const int p3 = conta(QStringLiteral("select nped from ctrped where nsite=1236"));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=?"), {p3}), 11);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select vlped from ctrped where nped=?"), {p3}), 50);
    EXPECT_EQ(texto(QStringLiteral("select fpg from ctrped where nped=?"), {p3}), QStringLiteral("MC"));
    EXPECT_EQ(texto(QStringLiteral("select ndocto from ctrped where nped=?"), {p3}), QStringLiteral("0004"));
    // 5 on the authorised 1234 is refused and named.
    EXPECT_EQ(r.avisos, QStringList{QStringLiteral("Status 5 do pedido 1234 ignorado: pedido não está aguardando pagamento")});

    // The same file again: passed over as taken; imported again by hand (SNV put back),
    // nothing of its orders or payments is written twice.
    const QString antes = retrato();
    EXPECT_EQ(importa(golden()).estado, ResultadoArquivoSite::JaImportado);
    exec(QStringLiteral("update empresa set snv=0"));
    EXPECT_EQ(importa(golden()).estado, ResultadoArquivoSite::Importado);
    EXPECT_EQ(retrato(), antes);
}

TEST_P(ImportacaoSiteTest, ALoyaltyCreditWithoutAuthorisationIsOneCreditRow)
{
    // A foreign customer whose town and region together are longer than the column.
    QString estrangeiro = em(em(em(cli(QStringLiteral("S1"), QStringLiteral("ANA"), QString()), 180,
                                   QStringLiteral("CIDADE DE VINTE CHRS")),
                                550, QStringLiteral("REGIAO COM TRINTA CARACTERES.")),
                             580, QStringLiteral("600"));
    estrangeiro = em(em(estrangeiro, 616, QStringLiteral("PASS123")), 631, QStringLiteral("S"));
    // The order has no authorisation, so it stays at status 1 with its item unreserved and no
    // payment for the 90.00. Only the loyalty credit of 10.00 leaves a trace in the cash table:
    // one row with dc C and form CL, and nothing in movfin.
    const ResultadoArquivoSite r =
        importa(arquivo({cabecalho(1), estrangeiro, ped(780, 90, 10, QStringLiteral("VI"), 3, QString(), 10),
                         itp(QStringLiteral("000001"), 45, 2)}));
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1);
    EXPECT_EQ(texto(QStringLiteral("select descricao from caixa")), QStringLiteral("Crédito Cartão Fidelidade - PedSite 780"));
    EXPECT_EQ(texto(QStringLiteral("select dc from caixa")), QStringLiteral("C"));
    EXPECT_EQ(texto(QStringLiteral("select fpg from caixa")), QStringLiteral("CL"));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select valor from caixa")), 10);
    EXPECT_EQ(texto(QStringLiteral("select caixa from caixa")), QStringLiteral("03"));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where baixa is null")), 1);
    EXPECT_EQ(conta(QStringLiteral("select coalesce(sum(reserva), 0) from estoque")), 0);
    // The town has 20 characters, the dash with its blanks 3 and the region 29, which makes 52.
    // The column's declared width is 50, so the last two characters are lost. Without the schema
    // set in SetUp the import would not know where to cut.
    EXPECT_EQ(texto(QStringLiteral("select cidade from cliforn where inscr='PASS123'")),
              QStringLiteral("CIDADE DE VINTE CHRS - REGIAO COM TRINTA CARACTERES.").left(50));
}

// An order already stored under its shop number and salesperson, or met before in the
// same file, is passed over; the orders stored take the numbers one after another.
TEST_P(ImportacaoSiteTest, OrdersPassedOverTakeNoNumber)
{
    // One order is three lines in this sequence: customer, header, item. The salesperson travels
    // on the customer line, which is how the same shop number can be sent under another one.
    const auto pedido = [](int nsite, const QString& vendedor = QString()) {
        return QStringList{cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna, QStringLiteral("RUA A"), vendedor),
                           ped(nsite, 10), itp(QStringLiteral("000001"), 10, 1)};
    };
    ASSERT_EQ(importa(arquivo(QStringList{cabecalho(2)} + pedido(1) + pedido(2))).estado, ResultadoArquivoSite::Importado);
    // The numbers are checked relative to the highest one given so far, so the test does not
    // depend on where the numbering starts.
    const int ultimo = conta(QStringLiteral("select max(nped) from ctrped"));
    // 2 again; 3 twice; 2 under another salesperson is another order.
    const ResultadoArquivoSite r = importa(
        arquivo(QStringList{cabecalho(5)} + pedido(2) + pedido(3) + pedido(3) + pedido(2, QStringLiteral("VEND07")) + pedido(4)),
        2);
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 5);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where nsite=3")), 1);
    EXPECT_EQ(conta(QStringLiteral("select nped from ctrped where nsite=3")), ultimo + 1);
    EXPECT_EQ(conta(QStringLiteral("select nped from ctrped where nsite=2 and vendedor='VEND07'")), ultimo + 2);
    EXPECT_EQ(conta(QStringLiteral("select nped from ctrped where nsite=4")), ultimo + 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 5);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select vlped from ctrped where nsite=4")), 10);
}

// An authorised order with a product twice: both reserved, and each item listed for what
// the branch still lacks after the item before.
TEST_P(ImportacaoSiteTest, AProductTwiceInAnOrderIsListedForWhatEachItemLacks)
{
    // Two copies in stock for book 000001 and no estoque row at all for 000002, so the import must
    // both update a stock row and create one.
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva) values ('000001', '001', 2, 0, 0)"));
    const ResultadoArquivoSite r =
        importa(arquivo({cabecalho(1), cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna),
                         ped(5, 60, 0, QStringLiteral("VI"), 1, QStringLiteral("AUT")), itp(QStringLiteral("000001"), 10, 3),
                         itp(QStringLiteral("000002"), 10, 1), itp(QStringLiteral("000001"), 10, 3)}));
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    // The whole quantity is reserved, 3 and 3, whether or not the stock covers it. What the stock
    // lacks goes to pedfor instead: 6 less 2 is 4, split as 3 and 1.
    EXPECT_EQ(conta(QStringLiteral("select reserva from estoque where nbook='000001'")), 6);
    EXPECT_EQ(conta(QStringLiteral("select reserva from estoque where nbook='000002'")), 1);
    // 6 promised, 2 in stock: 3 for the first item, then the 1 still lacking.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nbook='000001'")), 2);
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from pedfor where nbook='000001'")), 4);
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from pedfor where nbook='000002'")), 1);
    // The total follows the items, not the 60 on the order line: 3, 1 and 3 copies at 10.00 make
    // 70.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select vlped from ctrped")), 70);
}

TEST_P(ImportacaoSiteTest, AMissingProductKeepsNothingOfTheFileUntilItIsRegistered)
{
    // The fault is placed in the last order on purpose. By then order 1, which is authorised, and
    // order 2 have been handled, so rows, payment and reservation exist that must be taken back.
    const QByteArray bytes =
        arquivo({cabecalho(3), cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna),
                 ped(1, 50, 0, QStringLiteral("VI"), 1, QStringLiteral("A1")), itp(QStringLiteral("000001"), 50, 1),
                 cli(QStringLiteral("S2"), QStringLiteral("BIA"), kCpfBia), ped(2, 30), itp(QStringLiteral("000002"), 30, 1),
                 cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna), ped(3, 20), itp(QStringLiteral("000009"), 20, 1)});
    const QString antes = retrato();
    const ResultadoArquivoSite r = importa(bytes);
    EXPECT_EQ(r.estado, ResultadoArquivoSite::Abortado);
    EXPECT_EQ(r.titulo, QStringLiteral("Integração de Pedidos do Site"));
    // The message parts its lines with a carriage return, and the test compares the text to the
    // letter, so a changed separator fails here too.
    EXPECT_EQ(r.mensagem, QStringLiteral("O item 000009 do pedido 3 não consta no cadastro.\rFaça a inclusão do produto para continuar."));
    EXPECT_EQ(retrato(), antes);

    // Once the book exists the very same bytes are accepted, as SNV was left at 0 and the file
    // still counts as not taken. Of the three orders only the first carries an authorisation,
    // hence the single payment row.
    livro(QStringLiteral("000009"), QStringLiteral("9788535902770"), 20);
    ASSERT_EQ(importa(bytes).estado, ResultadoArquivoSite::Importado);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nped) from ctrped")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where dc='D'")), 1);
    EXPECT_EQ(snv(), 1);
}

// A failure anywhere in the file (an order header, the status section, the file
// number itself) keeps nothing of it and leaves SNV where it was.
TEST_P(ImportacaoSiteTest, AFailureAnywhereKeepsNothingOfTheFile)
{
    QStringList linhas{cabecalho(50)};
    for (int i = 1; i <= 50; ++i)
        linhas << cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna) << ped(i, 10, 0, QStringLiteral("VI"), 1, QStringLiteral("A1"))
               << itp(QStringLiteral("000001"), 10, 1);
    linhas << QStringLiteral("STATUS") << status(6, 7) << QStringLiteral("FIM");
    const QByteArray bytes = arquivo(linhas);
    struct Caso {
        const char* nome;
        const char* evento;
        const char* tabela;
        const char* condicao;
        ResultadoArquivoSite::Estado estado;
        const char* mensagem;
    };
    // The three points lie ever later in the file: after 49 orders, after all 50, and after the
    // status section when only the file number remains to be written. An order that cannot be
    // stored gives Abortado, the other two give Recusado. The texts are fragments, matched with
    // contains.
    const Caso casos[] = {
        {"the 50th order", "insert", "ctrped", "new.nsite=50", ResultadoArquivoSite::Abortado, "Ocorreu um problema na gravação do Pedido 50"},
        {"the status section", "update", "ctrped", "new.stsite=6", ResultadoArquivoSite::Recusado, "Linha 153, pedido 7"},
        {"the file number", "update", "empresa", "new.snv=1", ResultadoArquivoSite::Recusado, "Ocorreram problemas na integração do site"},
    };
    const QString antes = retrato();
    for (const Caso& c : casos) {
        falha(QString::fromLatin1(c.evento), QString::fromLatin1(c.tabela), QString::fromLatin1(c.condicao));
        const ResultadoArquivoSite r = importa(bytes);
        EXPECT_EQ(r.estado, c.estado) << c.nome;
        EXPECT_TRUE(r.mensagem.contains(QString::fromUtf8(c.mensagem))) << c.nome << ": " << r.mensagem.toStdString();
        EXPECT_EQ(retrato(), antes) << c.nome;
        // The next case creates a trigger of the same name, and the successful import after the
        // loop must meet none, so it is dropped on each round. Resetting gatilho_ tells TearDown
        // there is nothing left to remove.
        exec(QStringLiteral("drop trigger falha_teste") + (isPostgres() ? QStringLiteral(" on ") + QString::fromLatin1(c.tabela) : QString()));
        gatilho_.reset();
    }
    // The same bytes go in after three refusals, which shows that no refusal left a row or a
    // raised SNV behind that would stop them.
    ASSERT_EQ(importa(bytes).estado, ResultadoArquivoSite::Importado);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 50);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where dc='D'")), 50);
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nsite=7")), 6) << "6 on an authorised order applies";
}

// The shop's status lines move an order only where its state allows it.
TEST_P(ImportacaoSiteTest, StatusLinesApplyOnlyWhereTheOrderAllows)
{
    // The orders as earlier files left them: 10 awaiting, 11 authorised, 12 invoiced,
    // 13 awaiting (with a cash row already), 14 twice, 15 awaiting, 16 confirmed.
    const auto pedido = [&](int nped, int nsite, int stsite, const QVariant& env, int qtbaixa = 0) {
        // The orders are written straight into the tables, without an import, so that each can
        // start in a state of its own. Every order has one item of 2 copies and a stored total of
        // 40; qtbaixa 2 marks the item of order 12 as wholly delivered.
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, nsite, stsite, env, vendedor, fpg, parc, vlped, narq) "
                            "values (?, 'O', '001', '300001', ?, ?, ?, 'SITE', 'VI', 1, 40, 1)"),
             {nped, nsite, stsite, env});
        exec(QStringLiteral("insert into orc (nped, filial, nbook, di, qtde, qtbaixa, env) values (?, '001', '000001', 'N', 2, ?, ?)"),
             {nped, qtbaixa, false});
    };
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001', 'C', 'ANA')"));
    pedido(1, 10, 1, QVariant());
    pedido(2, 11, 2, QStringLiteral("P"));
    pedido(3, 12, 99, QStringLiteral("P"), 2);
    pedido(4, 13, 1, QVariant());
    // The cash row has nped 0, so only the shop number 13 links it to the order. That is enough
    // for status 3 to be refused, though the order itself still stands at 1.
    exec(QStringLiteral("insert into caixa (nped, dc, valor, nsite) values (0, 'D', 40, 13)"));
    pedido(5, 14, 1, QVariant());
    pedido(6, 14, 1, QVariant());
    pedido(7, 15, 1, QVariant());
    pedido(8, 16, 3, QStringLiteral("P"));
    const ResultadoArquivoSite r =
        importa(arquivo({cabecalho(0), QStringLiteral("STATUS"), status(3, 10), status(3, 11), status(6, 12), status(3, 13),
                         status(6, 14), status(5, 15), status(150, 11), status(8, 16) + dinheiro(1) + dinheiro(1),
                         status(9, 11), QStringLiteral("FIM")}));
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    struct Caso {
        int nped, stsite;
    };
    // Pairs of our order number and the status expected afterwards. Only orders 1, 2 and 7 move: 1
    // to 3, 2 to 9 and 1 to 5. Orders 5 and 6 share shop number 14, so the line does not say which
    // is meant and neither changes.
    const Caso casos[] = {{1, 3}, {2, 9}, {3, 99}, {4, 1}, {5, 1}, {6, 1}, {7, 5}, {8, 3}};
    for (const Caso& c : casos)
        EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=?"), {c.nped}), c.stsite) << c.nped;
    // 3 from 1: paid from the stored VLPED, reserved, authorised by the shop number.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select sum(valor) from caixa where dc='D' and nsite=10")), 40);
    EXPECT_EQ(texto(QStringLiteral("select autoriza from ctrped where nped=1")), QStringLiteral("10"));
    EXPECT_EQ(texto(QStringLiteral("select baixa from orc where nped=1")), QStringLiteral("R"));
    // Two copies from order 1 alone. The other seven orders gain no reservation, refused or not.
    EXPECT_EQ(conta(QStringLiteral("select coalesce(sum(reserva), 0) from estoque")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nsite=13")), 1) << "no second cash row";
    EXPECT_EQ(texto(QStringLiteral("select baixa from orc where nped=7")), QStringLiteral("C"));
    // Warnings come in the order of the lines and the list is compared whole. The line for shop
    // number 14, held by two orders, changes nothing and adds no warning, so five are expected for
    // six lines without effect.
    EXPECT_EQ(r.avisos, (QStringList{QStringLiteral("Status 3 do pedido 11 ignorado: pedido não está aguardando pagamento"),
                                     QStringLiteral("Status 6 do pedido 12 ignorado: pedido já faturado"),
                                     QStringLiteral("Status 3 do pedido 13 ignorado: pedido não está aguardando pagamento"),
                                     QStringLiteral("Status 150 do pedido 11 ignorado: status reservado ao sistema"),
                                     QStringLiteral("Status 8 do pedido 16 ignorado: pedido já confirmado")}));
}

// A document the shop sends never rewrites another customer's data; a CPF that fails
// its check refuses the file with its line.
TEST_P(ImportacaoSiteTest, TheShopsDocumentNeverRewritesAnotherCustomer)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, endereco, num, cidade, estado, tipo_cli) "
                        "values ('100001', 'C', 'ANA CADASTRADA', ?, 'RUA DO BALCAO', '5', 'SAO PAULO', 'SP', 'I')"),
         {kCpfAna});
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, endereco, num, cidade, estado, tipo_cli) "
                        "values ('100002', 'C', 'BIA DO SITE', ?, 'RUA VELHA', '1', 'SAO PAULO', 'SP', 'S')"),
         {kCpfBia});
    ResultadoArquivoSite r = importa(
        arquivo({cabecalho(2), cli(QStringLiteral("S1"), QStringLiteral("OUTRO NOME"), kCpfAna, QStringLiteral("RUA NOVA")) ,
                 ped(1, 10), itp(QStringLiteral("000001"), 10, 1),
                 cli(QStringLiteral("S2"), QStringLiteral("BIA NOVA"), kCpfBia, QStringLiteral("RUA NOVA")), ped(2, 10),
                 itp(QStringLiteral("000001"), 10, 1)}));
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    EXPECT_EQ(texto(QStringLiteral("select nome from cliforn where codigo='100001'")), QStringLiteral("ANA CADASTRADA"));
    EXPECT_EQ(texto(QStringLiteral("select endereco from cliforn where codigo='100001'")), QStringLiteral("RUA DO BALCAO"));
    // The protection covers data already there. A column that was empty may still be filled, here
    // from the town and state on record, while name and address stay.
    EXPECT_EQ(conta(QStringLiteral("select codmun from cliforn where codigo='100001'")), 3550308) << "an empty column filled";
    // The shop's differing address is not lost: it becomes a delivery row tied to the order, and
    // the difference is logged once under the customer's code.
    EXPECT_EQ(texto(QStringLiteral("select e.ende from ctrped p join entrega e on e.nreg=p.entrega where p.nsite=1")),
              QStringLiteral("RUA NOVA"));
    EXPECT_EQ(texto(QStringLiteral("select cliforn from ctrped where nsite=1")), QStringLiteral("100001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='DifCliSite' and cliforn='100001'")), 1);
    // The shop's own customer takes the shop's data.
    EXPECT_EQ(texto(QStringLiteral("select nome from cliforn where codigo='100002'")), QStringLiteral("BIA NOVA"));
    EXPECT_EQ(texto(QStringLiteral("select endereco from cliforn where codigo='100002'")), QStringLiteral("RUA NOVA"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where cliforn='100002'")), 0);

    const QString antes = retrato();
    r = importa(arquivo({cabecalho(1), cli(QStringLiteral("S3"), QStringLiteral("ERRADO"), QStringLiteral("52998224700")),
                         ped(3, 10), itp(QStringLiteral("000001"), 10, 1)}),
                2);
    EXPECT_EQ(r.estado, ResultadoArquivoSite::Recusado);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Ocorreu um problema na gravação do cliente S3 ERRADO\rLinha 2: ")))
        << r.mensagem.toStdString();
    EXPECT_EQ(retrato(), antes);
}

// A customer who places several orders in the file is one customer, holding what the
// latest of its lines says, even when an earlier line comes again after another; a
// counter customer whose address differs records the difference for each order.
TEST_P(ImportacaoSiteTest, ACustomerOfSeveralOrdersHoldsWhatItsLatestLineSays)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, endereco, num, cidade, estado, tipo_cli) "
                        "values ('100002', 'C', 'BIA CADASTRADA', ?, 'RUA DO BALCAO', '5', 'SAO PAULO', 'SP', 'I')"),
         {kCpfBia});
    // Same shop code and CPF in both lines, but another name and street, so the import has to see
    // one customer whose data changed and not two.
    const QString ana = cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna, QStringLiteral("RUA A"));
    const QString anaMudou = cli(QStringLiteral("S1"), QStringLiteral("ANA NOVA"), kCpfAna, QStringLiteral("RUA B"));
    const QString bia = cli(QStringLiteral("S2"), QStringLiteral("BIA"), kCpfBia, QStringLiteral("RUA NOVA"));
    QStringList linhas{cabecalho(6)};
    int nsite = 0;
    // Orders 1 to 4 are Ana's and 5 and 6 Bia's. The fourth line equals the first, after a
    // different third. If a line met before were simply skipped, the customer would end as ANA
    // NOVA in RUA B; the checks want ANA in RUA A.
    for (const QString& c : {ana, ana, anaMudou, ana, bia, bia})
        linhas << c << ped(++nsite, 10) << itp(QStringLiteral("000001"), 10, 1);
    const ResultadoArquivoSite r = importa(arquivo(linhas));
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo='C' and cgc=?"), {kCpfAna}), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct p.cliforn) from ctrped p join cliforn c on c.codigo=p.cliforn "
                                   "and c.tipo='C' where c.cgc=?"),
                    {kCpfAna}),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped p join cliforn c on c.codigo=p.cliforn and c.tipo='C' "
                                   "where c.cgc=?"),
                    {kCpfAna}),
              4);
    EXPECT_EQ(texto(QStringLiteral("select nome from cliforn where tipo='C' and cgc=?"), {kCpfAna}), QStringLiteral("ANA"));
    EXPECT_EQ(texto(QStringLiteral("select endereco from cliforn where tipo='C' and cgc=?"), {kCpfAna}),
              QStringLiteral("RUA A"));
    // The counter's customer: its data kept, each order delivered to the shop's address.
    EXPECT_EQ(texto(QStringLiteral("select nome from cliforn where codigo='100002'")), QStringLiteral("BIA CADASTRADA"));
    // Two orders log the difference twice, yet share one delivery row, since the address is the
    // same both times. Both orders must point to it.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='DifCliSite' and cliforn='100002'")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from entrega where codigo='100002'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where cliforn='100002' and entrega > 0")), 2);
}

// A document field that holds no digits at all is no CPF/CNPJ: the file is refused
// with its line rather than a customer being registered under that text.
TEST_P(ImportacaoSiteTest, ADocumentWithoutDigitsRefusesTheFile)
{
    const QString antes = retrato();
    const ResultadoArquivoSite r = importa(arquivo({cabecalho(1),
                                                    cli(QStringLiteral("S4"), QStringLiteral("SEM DOC"), QStringLiteral("ISENTO")),
                                                    ped(4, 10), itp(QStringLiteral("000001"), 10, 1)}));
    EXPECT_EQ(r.estado, ResultadoArquivoSite::Recusado);
    EXPECT_EQ(r.mensagem, QStringLiteral("Ocorreu um problema na gravação do cliente S4 SEM DOC\rLinha 2: CNPJ/CPF inválido\r"
                                         "Pedir ajuda ao Suporte Técnico"));
    EXPECT_EQ(retrato(), antes);
}

// The distributor installation ("3088") takes its own customer codes, refuses an
// unknown one, and prices by the discounts in their order.
TEST_P(ImportacaoSiteTest, TheDistributorPricesItsOwnCustomers)
{
    // This row alone turns the installation into the distributor. From here on the customer code
    // in the file is looked up as it stands, so 004513 is refused where another installation would
    // register a new customer.
    exec(QStringLiteral("insert into base (codigo) values ('3088')"));
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, descn) values ('004512', 'C', 'LIVRARIA', 10)"));
    const QString antes = retrato();
    ResultadoArquivoSite r = importa(arquivo({cabecalho(1), cli(QStringLiteral("004513"), QString(), QString()), ped(1234, 10),
                                              itp(QStringLiteral("000001"), 10, 1)}));
    EXPECT_EQ(r.estado, ResultadoArquivoSite::Recusado);
    EXPECT_EQ(r.mensagem, QStringLiteral("Cliente 004513 do pedido 1234 não cadastrado"));
    EXPECT_EQ(retrato(), antes);

    db::Connection& c = DM->connection();
    // The discount is the last argument, not the one stored with the customer: with 0 the price
    // stays 30 although the row has descn 10.
    EXPECT_DOUBLE_EQ(AchaPrDistr(c, QStringLiteral("000001"), QStringLiteral("004512"), 0), 30) << "no discount";
    EXPECT_DOUBLE_EQ(AchaPrDistr(c, QStringLiteral("000001"), QStringLiteral("004512"), 10), 27) << "the customer's";
    // Each step registers one more discount and the price must follow that one alone, taken from
    // 30: 20 percent gives 24, then 30 gives 21, 40 gives 18 and 50 gives 15. Nothing is added up
    // or compounded, and the rows of earlier steps stay in place, so the order of these statements
    // matters.
    exec(QStringLiteral("update cliforn set desccli=20 where codigo='000123'"));
    EXPECT_DOUBLE_EQ(AchaPrDistr(c, QStringLiteral("000001"), QStringLiteral("004512"), 10), 24) << "the publisher's";
    exec(QStringLiteral("insert into cfdesc (cliforn, fornec, desccf) values ('004512', '000123', 30)"));
    EXPECT_DOUBLE_EQ(AchaPrDistr(c, QStringLiteral("000001"), QStringLiteral("004512"), 10), 21) << "for the publisher";
    exec(QStringLiteral("update livros set desccli=40 where nbook='000001'"));
    EXPECT_DOUBLE_EQ(AchaPrDistr(c, QStringLiteral("000001"), QStringLiteral("004512"), 10), 18) << "the book's";
    exec(QStringLiteral("insert into cflv (cliforn, nbook, desccf) values ('004512', '000001', 50)"));
    EXPECT_DOUBLE_EQ(AchaPrDistr(c, QStringLiteral("000001"), QStringLiteral("004512"), 10), 15) << "for the book";

    // The file asks 99 for the item and the order, but the distributor's own price wins: 15 from
    // the discounts left above, and 2 copies make 30. File number 1 is still free because the
    // first attempt was refused.
    r = importa(arquivo({cabecalho(1), cli(QStringLiteral("004512"), QString(), QString()), ped(1234, 99),
                         itp(QStringLiteral("000001"), 99, 2)}));
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    EXPECT_EQ(texto(QStringLiteral("select cliforn from ctrped")), QStringLiteral("004512"));
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select prunit from orc")), 15);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select vlped from ctrped")), 30);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn where tipo='C'")), 1) << "nothing written to the customer";
}

// The catalog section goes in before the orders, dated with the file's date: a product
// of the section is sold by an order of the same file.
TEST_P(ImportacaoSiteTest, TheCatalogSectionComesFirstWithTheFilesDate)
{
    using namespace nvx::exchange::catalog_data;
    // The field list drives both the layout and the length of the line. With the last field taken
    // off, the product line ends earlier than the full record, and the import must still accept
    // it.
    std::vector<CampoCatalogo> campos = CamposRegistro(RegistroCatalogo::Produto);
    campos.pop_back();
    const QString produto = MontaLinha(QLatin1Char('I'), campos,
                                       {{QStringLiteral("NBOOK"), QStringLiteral("000777")}, {QStringLiteral("TITLE"), QStringLiteral("NOVO")},
                                        {QStringLiteral("PUBLISHER"), QStringLiteral("000456")}, {QStringLiteral("LIST"), 12.5},
                                        {QStringLiteral("SELLPR"), 12.5}, {QStringLiteral("QTPAG"), 100}, {QStringLiteral("PESO"), 300},
                                        {QStringLiteral("MOEDA"), QStringLiteral("R")}, {QStringLiteral("ATIVO"), QStringLiteral("1")}});
    // The header date reads day, month, year, so 150226 is 15 February 2026, the date expected in
    // dtcad. The supplier line holds code 000456, short name NOVAED and then the full name. It
    // stands before the product that names it as publisher, and the product before the order that
    // sells it.
    const ResultadoArquivoSite r = importa(arquivo({cabecalho(1, QStringLiteral("150226")),
                                                    QStringLiteral("F000456NOVAEDNOVA EDITORA"), produto,
                                                    cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna), ped(9, 12.5),
                                                    itp(QStringLiteral("000777"), 12.5, 1)}));
    ASSERT_EQ(r.estado, ResultadoArquivoSite::Importado) << r.mensagem.toStdString();
    EXPECT_EQ(texto(QStringLiteral("select title from livros where nbook='000777'")), QStringLiteral("NOVO"));
    EXPECT_EQ(scalar(QStringLiteral("select dtcad from livros where nbook='000777'")).toDate(), QDate(2026, 2, 15));
    EXPECT_EQ(texto(QStringLiteral("select nome from cliforn where tipo='F' and codigo='000456'")), QStringLiteral("NOVA EDITORA"));
    // The order item takes its short name from the supplier that the same file has just created,
    // which shows the catalog rows were visible to the orders inside one transaction.
    EXPECT_EQ(texto(QStringLiteral("select shortn from orc")), QStringLiteral("NOVAED"));
}

// Two workstations importing the same file at once: the second waits for the first
// and then finds it taken; every order once, with its own number.
TEST_P(ImportacaoSiteTest, TwoWorkstationsAtOnceTakeTheFileOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations share the PostgreSQL server";
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, tipo_cli) values ('100001', 'C', 'ANA', ?, 'S')"), {kCpfAna});
    QStringList linhas{cabecalho(40)};
    for (int i = 1; i <= 40; ++i)
        linhas << cli(QStringLiteral("S1"), QStringLiteral("ANA"), kCpfAna) << ped(i, 10, 0, QStringLiteral("VI"), 1, QStringLiteral("A1"))
               << itp(QStringLiteral("000001"), 10, 1);
    // The other processes cannot see this test's memory, so the file goes to disk. The directory
    // is declared before the processes and so is destroyed after them: a process still running is
    // killed before its file disappears.
    QTemporaryDir pasta;
    const QString caminho = pasta.path() + QStringLiteral("/SNV1.TXT");
    ASSERT_TRUE(nvx::testing::gravaArquivo(caminho, arquivo(linhas)));
    QProcess p[2];
    // Both are started before either is waited for; waiting inside this loop would let the first
    // finish alone and prove nothing about two at once. The offscreen platform lets them run on a
    // machine with no display.
    for (QProcess& x : p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        x.setProcessEnvironment(env);
        x.start(QStringLiteral(NVX_POSTO_SITE), {QStringLiteral("pg"), tempDb().databaseName(), caminho});
        ASSERT_TRUE(x.waitForStarted());
    }
    QStringList saidas;
    for (QProcess& x : p) {
        // Up to three minutes for each process, because the second one spends the first one's
        // whole import waiting. The error output is shown only if the exit code is not 0.
        EXPECT_TRUE(x.waitForFinished(180000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(x.readAllStandardOutput()).trimmed();
    }
    // Either process may win, so the outputs are sorted before comparing. One must report 40
    // orders and the other none, with the state of a file already taken.
    saidas.sort();
    EXPECT_EQ(saidas, (QStringList{QStringLiteral("estado 0 pedidos 40"), QStringLiteral("estado 1 pedidos 0")}));
    EXPECT_EQ(snv(), 1);
    // The counts catch what the outputs cannot: 40 rows with 40 different numbers and 40 shop
    // numbers mean no order was doubled and no number given twice. One payment and one reserved
    // copy for each order must agree with that.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 40);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nped) from ctrped")), 40);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nsite) from ctrped")), 40);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where dc='D'")), 40);
    EXPECT_EQ(conta(QStringLiteral("select coalesce(sum(reserva), 0) from estoque")), 40);
}

} // namespace

// A parameterised suite runs only once it is instantiated. This line gives the tests above the
// database engines to run on, so a new TEST_P in this class needs no registration of its own.
NVX_INSTANTIATE_DB_TEST(ImportacaoSiteTest);
