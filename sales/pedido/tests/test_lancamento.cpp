/*
 * Checks that posting an operation writes all its tables together or none of them, and that header
 * expenses are shared among the items. The tests fill the header and the AuxPed items through
 * helpers, add payments, post, and then read the tables by SQL; the order number is taken from
 * contexto().vNPED. Failures are forced by renaming a table or by holding a row from a second
 * connection, and then the tables, the user's message and the buffers are compared with what they
 * were. The last tests work on the buffers only, through RateiaDespesas and ConfereRateioDespesas.
 */
#include "lancamentotest.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/rateio.h"

#include <gtest/gtest.h>
#include <set>

using namespace nvx::sales;
using nvx::testing::ScopedUi;

namespace {

// Starts with a seller, a sale header and two stocked products, of which 000001 also has 3 units
// out on exam. The commission tables are set so that one product has its own bands and the other
// falls to the publisher's.
class GravaOperacaoTest : public LancamentoTest {
protected:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        produto("000001");
        produto("000002");
        estoque("000001", 10, 3);
        estoque("000002", 10);
        exec(QStringLiteral("insert into vendedor (codigo, comissao, tpcomissao) values ('V1', 4, 1)"));
        cabecalho("VENDEDOR", QStringLiteral("V1"));
        cabecalho("FPG", QStringLiteral("R$"));
        // Product rates by discount band; the publisher's for what they leave.
        exec(QStringLiteral("insert into comprod (vendedor, nbook, descmin, descmax, comissao) values"
                            " ('V1', '000001', 0, 10, 3), ('V1', '000001', 10.01, 30, 1.5)"));
        exec(QStringLiteral("insert into comeditora (vendedor, editora, descmin, descmax, comissao) values"
                            " ('V1', 'ED0001', 0, 10, 2)"));
    }
    // A sale of two items, one settling an exam row; paid in cash.
    qint64 vendaComExame()
    {
        const qint64 exame = inserirExame();
        // The "1" and the row number link this item to the exam row, so that posting settles that
        // row instead of taking units from the shelf.
        item("000001", 2, 10, 8, "1", exame);
        item("000002", 1, 0, 5);
        // 2 x 8 + 1 x 5 = 21; the payment has to match the items.
        pagamento("R$", 21);
        return exame;
    }
    qint64 inserirExame()
    {
        // 3 units with none written off, so settling 2 leaves the row partly open.
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa) values (900, '000001', 3, 0)"));
        return ultimoNreg("movcli");
    }
    // Posts whatever is in the buffers. The operation code and the movement table have to go
    // together: movcli for customers, movfor for suppliers.
    bool posta(const char* op = "2", const char* tabela = "movcli")
    {
        ArgumentosLancamento a;
        a.op = QString::fromLatin1(op);
        a.cfop = QStringLiteral("5102");
        a.natOp = QStringLiteral("VENDA");
        a.tabelaMov = QString::fromLatin1(tabela);
        return PostaOperacao(a);
    }
};

TEST_P(GravaOperacaoTest, ASaleWritesHeaderItemsStockWriteOffsCashAndCommissions)
{
    ScopedUi ui;
    // Read during the posting and kept as the header's cash desk, so it is set before posta.
    nvx::core::principal().vNCaixa = QStringLiteral("03");
    const qint64 exame = vendaComExame();
    ASSERT_TRUE(posta());
    // The posting leaves the number it took in the shared context, where the later queries find
    // it.
    const int nped = nvx::core::contexto().vNPED;
    ASSERT_GT(nped, 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and op='2' and cliforn='C00001' and tipo='C' and es='S'"
                    " and caixa='03' and atualizar='S' and vendedor='V1'",
                    {nped}),
              1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select comissao from ctr where nped=?"), {nped}).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlped from ctr where nped=?"), {nped}).toDouble(), 21.0);
    EXPECT_EQ(conta("select count(*) from movcli where nped=?", {nped}), 2);
    // The exam item leaves DISP alone and lowers EXAME; the other item leaves the shelf.
    EXPECT_EQ(estoqueDe("000001", "disp"), 10);
    // 3 on exam less the 2 sold.
    EXPECT_EQ(estoqueDe("000001", "exame"), 1);
    EXPECT_EQ(estoqueDe("000002", "disp"), 9);
    // The earlier exam row gets the 2 units as written off, out of its 3.
    EXPECT_EQ(conta("select qtbaixa from movcli where nreg=?", {exame}), 2);
    // The sale's cash row and the payment's.
    EXPECT_EQ(conta("select count(*) from caixa where nped=? and dc='D'", {nped}), 1);
    EXPECT_EQ(conta("select count(*) from caixa where nped=? and dc='C'", {nped}), 1);
    // 20% off falls in the product's second band; the item without a list price counts
    // as no discount and, without a product band, takes the publisher's.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select comissaovd from movcli where nped=? and nbook='000001'"), {nped})
                         .toDouble(),
                     1.5);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select comissaovd from movcli where nped=? and nbook='000002'"), {nped})
                         .toDouble(),
                     2.0);
}

TEST_P(GravaOperacaoTest, HeaderRulesOfEventSalesCouponsAndSymbolicReturns)
{
    ScopedUi ui;
    nvx::core::contexto().Op = QStringLiteral("Venda Cgr");
    item("000002", 1, 10, 10);
    pagamento("R$", 10);
    cabecalho("TPNF", QStringLiteral("CE"));
    cabecalho("NF", 0);
    nvx::core::principal().NrHDLocal = 4242;
    ASSERT_TRUE(posta());
    int nped = nvx::core::contexto().vNPED;
    // The event sale sets the cash desk to "9" by itself.
    EXPECT_EQ(scalar(QStringLiteral("select caixa from ctr where nped=?"), {nped}).toString(), QStringLiteral("9"));
    EXPECT_EQ(scalar(QStringLiteral("select obs2 from ctr where nped=?"), {nped}).toString(), QStringLiteral("4242"));
    EXPECT_EQ(conta("select nf from ctr where nped=? and nf is not null", {nped}), 0);
    // The query before this one gives 0 for a stored zero, but could also give 0 when it finds no
    // row. This count shows that the row exists and that NF is not null.
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and nf is not null", {nped}), 1);

    // With the system flag, an event return is only symbolic: no stock moves.
    exec(QStringLiteral("update base set retsimbcgr=true"));
    // The context, header and items still hold the sale just posted, so all are set up again
    // before the return.
    dm_->AuxPed.createDataSet();
    IniciaAuxCtr();
    operacao("Retorno Cgr", "E", "CL", "4", "C00001");
    item("000002", 4, 10, 10);
    ASSERT_TRUE(posta("4"));
    nped = nvx::core::contexto().vNPED;
    EXPECT_EQ(scalar(QStringLiteral("select obs from ctr where nped=?"), {nped}).toString(),
              QString::fromUtf8("Retorno Simbólico de Evento"));
    // 9 is what the sale before it left of 10; the 4 returned units are not added.
    EXPECT_EQ(estoqueDe("000002", "disp"), 9);
}

// The state "EX" in the header is what leads the posting to write nfexp.
TEST_P(GravaOperacaoTest, AnExportSaleKeepsItsEmbarkation)
{
    ScopedUi ui;
    cabecalho("UF", QStringLiteral("EX"));
    item("000002", 1, 10, 10);
    pagamento("R$", 10);
    // Filled by position, so the order of the members matters: the last two are the state and the
    // place of embarkation.
    ArgumentosLancamento a{QStringLiteral("2"), QStringLiteral("7102"), QStringLiteral("EXPORTACAO"),
                           QStringLiteral("movcli"), QStringLiteral("SP"), QStringLiteral("PORTO DE SANTOS")};
    ASSERT_TRUE(PostaOperacao(a));
    EXPECT_EQ(conta("select count(*) from nfexp where nped=? and ufembarq='SP' and locembarq='PORTO DE SANTOS'",
                    {nvx::core::contexto().vNPED}),
              1);
}

// A printed book whose publisher's list price rose takes it, with the publisher's
// markup on the selling price; another product keeps its prices. The average cost
// weighs the stock held before the purchase.
TEST_P(GravaOperacaoTest, APurchaseUpdatesBookPricesAndTheAverageCost)
{
    ScopedUi ui;
    // The publisher's markup is held as text in `ddd`, with a decimal comma. The new list price of
    // 12 times 1.5 gives the selling price of 18.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, ddd) values ('ED0001', 'F', 'EDITORA', '1,5')"));
    // The product code given here keeps it from being treated as a printed book, so its prices of
    // 10 stay while its cost is still averaged.
    produto("000003", "85234000");
    estoque("000003", 10);
    operacao("Compra", "E", "FF", "6", "F00001");
    dm_->AuxPed.createDataSet();
    item("000002", 10, 12, 6);
    item("000003", 10, 12, 6);
    // 2 items x 10 units x 6.
    pagamento("BR", 120);
    ASSERT_TRUE(posta("6", "movfor"));
    const auto lv = [&](const char* nbook, const char* col) {
        return scalar(QStringLiteral("select %1 from livros where nbook=?").arg(QString::fromLatin1(col)),
                      {QString::fromLatin1(nbook)})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(lv("000002", "list"), 12.0);
    EXPECT_DOUBLE_EQ(lv("000002", "sellpr"), 18.0);
    EXPECT_DOUBLE_EQ(lv("000003", "list"), 10.0);
    EXPECT_DOUBLE_EQ(lv("000003", "sellpr"), 10.0);
    // (5 x 10 + 60) / 20
    EXPECT_DOUBLE_EQ(lv("000002", "prcusto"), 5.5);
    EXPECT_DOUBLE_EQ(lv("000003", "prcusto"), 5.5);
    // The movement keeps the cost before the purchase; nothing was ordered, so both differ.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select prcusto from movfor where nbook='000002'")).toDouble(), 5.0);
    EXPECT_EQ(conta("select count(*) from difped where nped=? and tipo='I'", {nvx::core::contexto().vNPED}), 2);
    // The header was set up with "R$"; the form stored is that of the payment.
    EXPECT_EQ(scalar(QStringLiteral("select fpg from ctr where nped=?"), {nvx::core::contexto().vNPED}).toString(),
              QStringLiteral("BR"));
}

// An import: the declaration kept with the item reaches the table linked to the item's
// movement row; a failed posting leaves it as it was, ready for the next try.
TEST_P(GravaOperacaoTest, AnImportWritesItsDeclarationLinkedToTheMovementRow)
{
    ScopedUi ui;
    operacao("Compra", "E", "FF", "6", "F00001");
    cabecalho("UF", QStringLiteral("EX"));
    dm_->AuxPed.createDataSet();
    item("000002", 3, 10, 6);
    pagamento("BR", 18);
    // The item's own number ties the declaration to it until the movement row exists and has a
    // number of its own.
    const int nint = dm_->AuxPed[QStringLiteral("NINT")].asInteger();
    // The condition is never true, so the dataset opens with its columns and no rows. With cached
    // updates the appended row stays in memory until the posting writes it, which is why both are
    // set before open.
    dm_->DI.setSql(QStringLiteral("select * from di where 1=0"));
    dm_->DI.setCachedUpdates(true);
    dm_->DI.open();
    dm_->DI.append();
    dm_->DI[QStringLiteral("NREG")] = nint;
    dm_->DI[QStringLiteral("DI")] = QStringLiteral("2412345678");
    dm_->DI.post();
    // Failing at the purchase differences, after the declaration was written.
    dm_->DifPed.setSql(QStringLiteral("select * from difped where 1=0"));
    dm_->DifPed.setCachedUpdates(true);
    dm_->DifPed.open();
    // The failure has to come after the declaration step, otherwise it would not show that NREG
    // and NPED are put back.
    exec(QStringLiteral("alter table difped rename to difped_x"));
    EXPECT_FALSE(posta("6", "movfor"));
    exec(QStringLiteral("alter table difped_x rename to difped"));
    EXPECT_EQ(conta("select count(*) from di"), 0);
    // The table is empty again, and the row in memory still carries the item's number and no order
    // number. Without that, the second try could not find which item it belongs to.
    dm_->DI.first();
    EXPECT_EQ(dm_->DI[QStringLiteral("NREG")].asInteger(), nint);
    EXPECT_TRUE(dm_->DI[QStringLiteral("NPED")].isNull());
    ASSERT_TRUE(posta("6", "movfor"));
    const int nped = nvx::core::contexto().vNPED;
    // The join passes only if NREG was changed from the item's number to that of the movement row
    // just written.
    EXPECT_EQ(conta("select count(*) from di d inner join movfor m on m.nreg=d.nreg where d.nped=? and m.nped=?"
                    " and d.di='2412345678'",
                    {nped, nped}),
              1);
}

// Each step made to fail in turn: nothing of the operation stays, its number is not
// used, the user is told the step, and the buffers are still there to post again.
TEST_P(GravaOperacaoTest, AFailureAtAnyStepLeavesEveryTableAsBefore)
{
    // `etapa` is the beginning of the text the user must see, not the whole message. `uf` matters
    // only for the export step, which runs for "EX".
    struct Caso {
        const char* etapa;
        const char* tabela; // renamed for the posting, or empty
        const char* op;
        const char* uf = "SP";
    };
    const Caso casos[] = {
        {"CABEÇALHO DO PEDIDO", "ctr", "2"},
        {"ÍTENS DO PEDIDO", "estoque", "2"},
        {"ITEM DO PEDIDO - 000001", "movcli", "2"},
        {"DADOS DA NOTA DE EXPORTAÇÃO", "nfexp", "2", "EX"},
        {"PEDIDO COM OPERAÇÃO ANTERIOR", "reserva", "2"},
        {"RESERVA DO PEDIDO", "ctrped", "2"},
        {"FINANCEIRO DO PEDIDO", "caixa", "2"},
        {"COMISSÃO DO VENDEDOR DO PEDIDO", "comprod", "2"},
        {"CRÉDITO CLIENTE/FORNECEDOR", "credcl", "4"},
        {"DIFERENÇA NO PEDIDO", "difped", "6"},
    };
    // Gives the sale and return items something earlier to settle, so that the write-off step and
    // the one after it have work to do.
    exec(QStringLiteral("insert into reserva (nped, nbook, qtde, qtbaixa) values (90, '000001', 5, 0)"));
    const qint64 reserva = ultimoNreg("reserva");
    // Counts and sums taken before and after. The sums reveal a changed price, stock or write-off
    // where the number of rows stays the same.
    const auto retrato = [&] {
        QStringList r;
        for (const char* sql : {"select count(*) from ctr", "select count(*) from movcli", "select count(*) from movfor",
                                "select count(*) from caixa", "select sum(list) from livros", "select sum(prcusto) from livros",
                                "select sum(disp) from estoque", "select sum(exame) from estoque",
                                "select sum(qtbaixa) from reserva", "select count(*) from ctrped",
                                "select count(*) from credcl"})
            r << scalar(QString::fromLatin1(sql)).toString();
        return r;
    };
    // Each round rebuilds the buffers, takes a number, hides one table, posts, brings the table
    // back and only then compares.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etapa);
        dm_->AuxPed.createDataSet();
        IniciaAuxCtr();
        // Operations "4" and "6" are entries; of these "6" is the purchase, with a supplier in
        // place of the customer.
        const bool entrada = c.op != QLatin1String("2");
        const bool compra = c.op == QLatin1String("6");
        operacao(compra ? "Compra" : entrada ? "Dev.Venda" : "Venda", entrada ? "E" : "S", compra ? "FF" : "CL", c.op,
                 compra ? "F00001" : "C00001");
        cabecalho("VENDEDOR", QStringLiteral("V1"));
        cabecalho("UF", QString::fromLatin1(c.uf));
        item("000001", 2, 10, 8, compra ? "" : "R", compra ? 0 : reserva);
        pagamento("R$", 16);
        const QStringList antes = retrato();
        // The number is taken outside the posting here, so the test knows it even though nothing
        // is written.
        const int numero = CriaCtr(QString::fromLatin1(c.op));
        ASSERT_GT(numero, 0);
        const QString tabela = QString::fromLatin1(c.tabela);
        // The purchase differences wait in their dataset, opened before the posting
        // as the item dialog does, until the step writes them.
        if (tabela == QLatin1String("difped")) {
            dm_->DifPed.setSql(QStringLiteral("select * from difped where 1=0"));
            dm_->DifPed.setCachedUpdates(true);
            dm_->DifPed.open();
        }
        if (!tabela.isEmpty())
            exec(QStringLiteral("alter table %1 rename to %1_fora").arg(tabela));
        // Made anew in each round, so that the message count covers one failure only.
        ScopedUi ui;
        EXPECT_FALSE(GravaOperacao(QString::fromLatin1(c.op), QStringLiteral("5102"), QStringLiteral("VENDA"),
                                   compra ? QStringLiteral("movfor") : QStringLiteral("movcli"), {}, {}, false, false,
                                   1.0));
        // Has to come before the second snapshot, which reads several of the tables renamed here.
        if (!tabela.isEmpty())
            exec(QStringLiteral("alter table %1_fora rename to %1").arg(tabela));
        EXPECT_EQ(nvx::core::contexto().vNPED, numero);
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(conta("select count(*) from ctr where nped=?", {numero}), 0);
        // Stops the test when there is no message, because the next check reads the first one.
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(
            QString::fromUtf8("Não foi possível gravar o pedido na operação: ") + QString::fromUtf8(c.etapa)))
            << ui.messages()[0].text.toStdString();
        // The item is still in the buffer, so the user can post again without typing it in.
        EXPECT_EQ(dm_->AuxPed.recordCount(), 1);
        // The number was taken for good: the next one is above it.
        EXPECT_GT(CriaCtr(QStringLiteral("2")), numero);
    }
}

// The same buffers are posted twice. Only the header's form of payment changes to "DO", and then
// the sale passes with no cash rows at all.
TEST_P(GravaOperacaoTest, ASaleWithoutPaymentsFailsAtTheFinancialStepUnlessDonated)
{
    ScopedUi ui;
    item("000002", 1, 10, 10);
    EXPECT_FALSE(posta());
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
    cabecalho("FPG", QStringLiteral("DO"));
    EXPECT_TRUE(posta());
    EXPECT_EQ(conta("select count(*) from caixa"), 0);
}

TEST_P(GravaOperacaoTest, ARowHeldByAnotherWorkstationFailsThePostingWithItsStep)
{
    if (!isPostgres())
        GTEST_SKIP() << "row locks between workstations are the server engine's";
    ScopedUi ui;
    item("000002", 1, 10, 10);
    pagamento("R$", 10);
    // Plays the other workstation on the same database.
    nvx::db::Connection outra;
    outra.open(tempDb().params());
    outra.beginTransaction();
    // Changes no value, but the open transaction holds the row's lock until its rollback.
    outra.exec(QStringLiteral("update estoque set disp=disp where nbook='000002'"));
    // PostgreSQL gives up waiting for a lock after this time, so the posting fails quickly instead
    // of waiting for a transaction that ends only below.
    exec(QStringLiteral("set lock_timeout = '300ms'"));
    EXPECT_FALSE(posta());
    exec(QStringLiteral("set lock_timeout = '10s'"));
    outra.rollback();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains(QString::fromUtf8("ÍTENS DO PEDIDO (registro em uso por outra estação)")))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
    EXPECT_EQ(estoqueDe("000002", "disp"), 10);
}

// Two workstations posting sales of overlapping products at once: every sale
// posted, no number twice, and each product's stock its start less what was sold.
TEST_P(GravaOperacaoTest, TwoWorkstationsPostingAtOnceKeepNumbersDistinctAndStockExact)
{
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    // With the two products from SetUp this makes 12. So few products for 24 sales means both
    // stations keep meeting on the same stock rows.
    for (int i = 3; i <= 12; ++i) {
        // Padded with zeros to six digits, so 3 becomes "000003".
        const QString nbook = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        exec(QStringLiteral("insert into livros (nbook, title) values (?, 'T')"), {nbook});
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values (?, '001', 1000)"), {nbook});
    }
    // Brings the first two products to the same 1000, since the check below uses one starting
    // value for all.
    exec(QStringLiteral("update estoque set disp=1000"));
    pagamento("R$", 100);
    std::vector<int> numeros;
    // A fatal failure inside a helper ends only the helper; this wrapper ends the test too, before
    // incomplete numbers are compared.
    ASSERT_NO_FATAL_FAILURE(duasEstacoes(
        [this](int estacao) {
            return QStringList{QStringLiteral("pg"), tempDb().databaseName(), QStringLiteral("12"), QStringLiteral("10"),
                               QStringLiteral("12"), QString::number(estacao == 0 ? 7 : 11)};
        },
        numeros));
    EXPECT_EQ(numeros.size(), 24u);
    // A set drops duplicates, so equal sizes mean no number was given out twice.
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), numeros.size());
    EXPECT_EQ(conta("select count(*) from ctr"), 24);
    // Counts the products whose stock is off, so an update lost between the stations would show
    // here. The coalesce keeps products that were not sold in the comparison.
    EXPECT_EQ(conta("select count(*) from estoque e where disp <> 1000 - (select coalesce(sum(qtde),0) from movcli m"
                    " where m.nbook=e.nbook)"),
              0);
    // Guards the check above, which would also pass if no items had been written.
    EXPECT_EQ(conta("select sum(qtde) from movcli"), 240);
}

class RateioTest : public LancamentoTest {
protected:
    // TOTALOUTROS is the sum of the three, kept in step here as the header would hold it.
    void despesas(double frete, double seguro, double outras)
    {
        cabecalho("VLFRETE", frete);
        cabecalho("VLSEG", seguro);
        cabecalho("VLACESS", outras);
        cabecalho("TOTALOUTROS", frete + seguro + outras);
    }
    // Reads the column in item order, so index 0 is the first item. It leaves the dataset at its
    // end, not on the row that was current.
    std::vector<double> coluna(const char* c)
    {
        std::vector<double> v;
        for (dm_->AuxPed.first(); !dm_->AuxPed.eof(); dm_->AuxPed.next())
            v.push_back(dm_->AuxPed[QString::fromLatin1(c)].asFloat());
        return v;
    }
};

// The shares are taken over the invoice total, which holds the expenses already, so
// they fall short and the first item takes the rest: the sums equal the header's.
TEST_P(RateioTest, TheFirstItemTakesWhatTheSharesLeave)
{
    item("000001", 1, 60, 60);
    item("000002", 1, 40, 40);
    despesas(10, 0, 5);
    // Items of 100 plus expenses of 15. The second item's freight is 10 x 40 / 115 = 3.48; the
    // first one's share would be 5.22, and with the 1.30 left over it gets 6.52.
    cabecalho("TOTALNF", 115.0);
    RateiaDespesas();
    const auto frete = coluna("VFRETE");
    EXPECT_DOUBLE_EQ(frete[1], 3.48);
    EXPECT_DOUBLE_EQ(frete[0] + frete[1], 10.0);
    const auto outras = coluna("VOUTRO");
    EXPECT_DOUBLE_EQ(outras[0] + outras[1], 5.0);
    EXPECT_EQ(coluna("VSEG"), (std::vector<double>{0, 0}));
    // Already shared: the check leaves the items as they are.
    despesas(20, 0, 0);
    // The header now says 20, but the items already carry freight, so the sum stays at 10. Calling
    // RateiaDespesas again would be the way to share anew.
    ConfereRateioDespesas();
    EXPECT_DOUBLE_EQ(coluna("VFRETE")[0] + coluna("VFRETE")[1], 10.0);
}

// A share can't be taken over a total of zero, so nothing is divided. Here the items have no
// expenses yet, so the check does the sharing itself.
TEST_P(RateioTest, WithATotalOfZeroTheFirstItemTakesEachExpenseWhole)
{
    item("000001", 1, 0, 0);
    item("000002", 1, 0, 0);
    despesas(10, 2, 0);
    cabecalho("TOTALNF", 0.0);
    ConfereRateioDespesas();
    EXPECT_EQ(coluna("VFRETE"), (std::vector<double>{10, 0}));
    EXPECT_EQ(coluna("VSEG"), (std::vector<double>{2, 0}));
}

// Both suites need their own instantiation; the tests that need row locks skip themselves when the
// engine is not PostgreSQL.
NVX_INSTANTIATE_DB_TEST(GravaOperacaoTest);
NVX_INSTANTIATE_DB_TEST(RateioTest);

} // namespace
