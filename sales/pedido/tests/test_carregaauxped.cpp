/*
 * Checks how stored items are copied into the item buffer and summed into the header. The same
 * rows are loaded for different purposes (copy, reopening, list, reversal, unauthorised invoice,
 * replacement of coupons), and each purpose decides what is kept from the row, what is taken from
 * the catalog and what is left blank. The source is a table with an order number or a query the
 * test prepared. Buffer and header are shared through the data module, so successive loads add up
 * unless a test starts them again.
 */
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/utilpedidos.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;
using nvx::testing::ScopedUi;

namespace {

// Stored items: a sale of two products, one of them settling an earlier exam item,
// and a school list; the products' types as the catalog now has them.
class CarregaAuxPedTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO, CRT) VALUES ('001', 'SP', 3)"));
        // The two types differ in every tax column, so an expected value tells which type it was
        // taken from.
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CSOSN, CSTNAC, UN, CLASSFISC, ORIGEM) VALUES "
                            "('L', 'LIVRO', '102', '00', 'UN', '49019900', '0'), "
                            "('R', 'REVISTA', '500', '60', 'PC', '49029000', '1')"));
        // The second product has no barcode, edition or year, to show what the description looks
        // like without them.
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, EDITION, ANO, TPPROD) VALUES "
                            "('000001', '9788500000001', 'ASSIS', 'DOM CASMURRO', '2', '1999', 'L'), "
                            "('000002', '', 'ALENCAR', 'IRACEMA', '', '', 'R')"));
        // One customer is in the branch's state and the other outside it, which decides between
        // the 5xxx and 6xxx CFOP.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ESTADO) VALUES ('100001', 'C', 'ANA', 'SP'), "
                            "('100002', 'C', 'RUI', 'RJ')"));
        // The sale 10: the second item settles exam item 7 of invoice 55 and kept a
        // stale type "L".
        exec(QStringLiteral(
            "INSERT INTO MOVCLI (NREG, NPED, NBOOK, QTDE, DI, SHORTN, FILIAL, PRLISTA, PRUNIT, DESCONTO, VLVENDA, "
            "TPPROD, PRCUSTO, CFOP, CST, NCM, UN, CSTPIS, CSTCOFINS, BASEICMS, ALIQICMS, VICMS, VIPI, NREGANT, OPANT, "
            "NF_ANT) VALUES "
            "(1, 10, '000001', 3, 'D', 'EDUM', '002', 50, 40, 20, 120, 'L', 30, '5102', '00', '49019900', 'UN', "
            "'01', '01', 120, 18, 21.6, 0, NULL, NULL, NULL), "
            "(2, 10, '000002', 2, 'D', 'EDDO', '', 10, 9, 10, 18, 'L', 5, '5102', '102', '49029000', 'PC', '01', "
            "'01', 18, 12, 2.16, 1.5, 7, '1', 55)"));
        exec(QStringLiteral("INSERT INTO LISTA (NREG, NPED, NBOOK, QTDE, DI, SHORTN, FILIAL, PRLISTA, PRUNIT) VALUES "
                            "(1, 3, '000001', 2, 'D', 'EDUM', '009', 50, 40)"));
        dm_->AbreTabelasAuxiliares();
        // Opened after the inserts, so that the loader finds the branch's state and tax regime.
        dm_->Empr.open();
        IniciaAuxCtr();
    }
    // Makes this customer the current party; call it before the load, which looks at the party's
    // state.
    void parte(const char* codigo) { Bib::AbreCliforn(QStringLiteral("C"), QString::fromLatin1(codigo)); }
    db::DataSet& itens() { return dm_->AuxPed; }
    QString s(const char* c) { return itens()[QString::fromLatin1(c)].asString(); }
    double n(const char* c) { return itens()[QString::fromLatin1(c)].asFloat(); }
    double total(const char* c) { return dm_->AuxCtr[QString::fromLatin1(c)].asFloat(); }
};

TEST_P(CarregaAuxPedTest, ACopyGetsNewRowsWithTheStoredPricesAndTheHeaderTotals)
{
    parte("100001");
    CarregaAuxPed(QStringLiteral("O"), QStringLiteral("I"), OrigemItens::Pedido(QStringLiteral("movcli"), 10),
                  FinalidadeItens::Copia);
    ASSERT_EQ(itens().recordCount(), 2);
    itens().first();
    // A copy belongs to no stored order yet, so neither the order number nor the row number may
    // come along; keeping them would tie the new items to sale 10.
    EXPECT_TRUE(itens()[QStringLiteral("NPED")].isNull());
    EXPECT_TRUE(itens()[QStringLiteral("NREG")].isNull());
    EXPECT_EQ(s("ST"), QStringLiteral("I"));
    // The description joins title, edition with "Ed" and year; IRACEMA below, without the last
    // two, stays the bare title.
    EXPECT_EQ(s("TITULO"), QStringLiteral("DOM CASMURRO 2 Ed 1999"));
    EXPECT_EQ(s("ISBN"), QStringLiteral("9788500000001"));
    EXPECT_EQ(s("FILIAL"), QStringLiteral("002")); // another branch's row keeps its branch
    EXPECT_DOUBLE_EQ(n("DESCONTO"), 20);
    EXPECT_DOUBLE_EQ(n("VALOR"), 120);
    itens().next();
    EXPECT_EQ(s("FILIAL"), QStringLiteral("001")); // no branch: the logged-in one
    EXPECT_EQ(s("TITULO"), QStringLiteral("IRACEMA")); // a quote: no earlier document
    // Net total 120 + 18 = 138; at list price 3 * 50 + 2 * 10 = 170; quantity 3 + 2 = 5.
    EXPECT_DOUBLE_EQ(total("TOTALLIQ"), 138);
    EXPECT_DOUBLE_EQ(total("TOTALLISTA"), 170);
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), 5);
}

TEST_P(CarregaAuxPedTest, AReopenedOrderKeepsItsRowNumbers)
{
    CarregaAuxPed(QStringLiteral("R"), QStringLiteral("A"), OrigemItens::Pedido(QStringLiteral("movcli"), 10),
                  FinalidadeItens::Ped);
    // The second row is checked because its number, 2, cannot be confused with a first row
    // numbered from the start.
    itens().last();
    EXPECT_EQ(itens()[QStringLiteral("NPED")].asInteger(), 10);
    EXPECT_EQ(itens()[QStringLiteral("NREG")].asInteger(), 2);
    EXPECT_EQ(s("ST"), QStringLiteral("A"));
}

TEST_P(CarregaAuxPedTest, AListRecomputesTheDiscountAndTakesTheWorkingBranch)
{
    exec(QStringLiteral("UPDATE LISTA SET PRUNIT = 40"));
    db::Query q(&conn());
    q.setSql(QStringLiteral("select lista.*, livros.tpprod from lista inner join livros on lista.nbook = "
                            "livros.nbook where nped=:nped"));
    q.setParam(QStringLiteral("nped"), 3);
    CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"), OrigemItens::Consulta(q), FinalidadeItens::Lista);
    ASSERT_EQ(itens().recordCount(), 1);
    // The list row was stored without a discount, so the 20 can only come from the prices: (1 -
    // 40/50) * 100.
    EXPECT_DOUBLE_EQ(n("DESCONTO"), 20);
    // The list was stored with branch 009; unlike a copied sale, which keeps its row's branch, it
    // takes the logged-in one.
    EXPECT_EQ(s("FILIAL"), QStringLiteral("001"));
    EXPECT_EQ(s("TPPROD"), QStringLiteral("L"));
    // The loader closes the query it was handed, so the caller must open it again to read it.
    EXPECT_FALSE(q.active());

    // A list price of 0 stops the load; what was loaded before stays, counted.
    exec(QStringLiteral("INSERT INTO LISTA (NREG, NPED, NBOOK, QTDE, DI, SHORTN, FILIAL, PRLISTA, PRUNIT) VALUES "
                        "(2, 4, '000001', 1, 'D', '', '', 10, 10), (3, 4, '000002', 1, 'D', '', '', 0, 0)"));
    EXPECT_FALSE(erroDe([] {
                     CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"),
                                   OrigemItens::Pedido(QStringLiteral("lista"), 4), FinalidadeItens::Lista);
                 }).isEmpty());
    // The row of the first load plus the good row of list 4 make 2 items, with a quantity of 2 + 1
    // = 3. The refused item is in neither figure, so buffer and header still agree.
    EXPECT_EQ(itens().recordCount(), 2);
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), 3);
    // The buffer must not be left in the middle of an edit, or the next load would begin on a
    // half-written item.
    EXPECT_FALSE(itens().editing());
}

TEST_P(CarregaAuxPedTest, AReversalIsNegativeAndKeepsTheStoredTaxes)
{
    parte("100001");
    ScopedUi ui;
    // The answer is queued before the load, because the question comes up while the items are
    // being read.
    ui.answer(nvx::ui::No); // the stale type of the second item stays
    CarregaAuxPed(QStringLiteral("4"), QStringLiteral("I"), OrigemItens::Pedido(QStringLiteral("movcli"), 10),
                  FinalidadeItens::EstornaNFe);
    itens().first();
    // Quantity and value change sign, while unit cost and tax amounts keep the sign they were
    // stored with.
    EXPECT_EQ(itens()[QStringLiteral("QTDE")].asInteger(), -3);
    EXPECT_DOUBLE_EQ(n("VALOR"), -120);
    EXPECT_EQ(s("CFOP"), QStringLiteral("5102"));
    EXPECT_EQ(s("CST"), QStringLiteral("00"));
    EXPECT_DOUBLE_EQ(n("VICMS"), 21.6);
    EXPECT_DOUBLE_EQ(n("PRCUSTO"), 30);
    itens().next();
    // The normal regime turns the stored CSOSN into the type's CST.
    EXPECT_EQ(s("CST"), QStringLiteral("00"));
    // Answered No, the item stays type L, which fits the CST above: 00 is the code of L, whereas R
    // would have given 60.
    EXPECT_EQ(s("TPPROD"), QStringLiteral("L"));
    // The link to the exam row is kept, so the reversal still knows which earlier item the sale
    // had settled.
    EXPECT_EQ(itens()[QStringLiteral("NREGANT")].asInteger(), 7);
    // Only the first seven characters are compared, because for this operation text about the
    // earlier document may follow the title.
    EXPECT_EQ(s("TITULO").left(7), QStringLiteral("IRACEMA"));
    EXPECT_DOUBLE_EQ(total("TOTALLIQ"), -138);
    // One question only: the first item's stored type agrees with the catalog and is taken
    // silently.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, u8("Divergência de Tipo de Produto!"));
    EXPECT_EQ(ui.lastText(), u8("Produto: 000002 IRACEMA\r\rTipo no Cadastro: R - REVISTA\r\r"
                                "Tipo na Nota Fiscal: L - LIVRO\r\rAtualizar o Tipo de produto na Nota?"));
    EXPECT_EQ(scalar(QStringLiteral("select tpprod from movcli where nreg=2")).toString(), QStringLiteral("L"));
}

// Yes changes two places: the item in the buffer and the stored MOVCLI row, so the next load of
// this sale finds no difference to ask about.
TEST_P(CarregaAuxPedTest, AnUnauthorisedInvoiceAnsweredYesTakesAndStoresTheCurrentType)
{
    ScopedUi ui;
    ui.answer(nvx::ui::Yes);
    CarregaAuxPed(QStringLiteral("2"), QStringLiteral("A"), OrigemItens::Pedido(QStringLiteral("movcli"), 10),
                  FinalidadeItens::NaoAutorizada);
    itens().last();
    EXPECT_EQ(s("TPPROD"), QStringLiteral("R"));
    EXPECT_EQ(scalar(QStringLiteral("select tpprod from movcli where nreg=2")).toString(), QStringLiteral("R"));
    // Not a purpose that keeps the stored taxes: the CFOP is computed again later.
    EXPECT_EQ(s("CFOP"), QString());
}

TEST_P(CarregaAuxPedTest, ReplacingCouponsGivesTheCouponCFOPAndNoTaxValues)
{
    const std::pair<const char*, const char*> casos[] = {{"100001", "5929"}, {"100002", "6929"}};
    for (const auto& [cliente, cfop] : casos) {
        SCOPED_TRACE(cliente);
        // Loads add to the buffer, so it is created again for each customer; otherwise first()
        // would still show the item loaded for the previous one.
        dm_->AuxPed.createDataSet();
        IniciaAuxCtr();
        // Customer 100001 is in SP like the branch and gets 5929; customer 100002 is in RJ and
        // gets 6929.
        parte(cliente);
        CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"), OrigemItens::Pedido(QStringLiteral("movcli"), 10),
                      FinalidadeItens::NFeSubst);
        itens().first();
        EXPECT_EQ(s("CFOP"), QString::fromLatin1(cfop));
        EXPECT_EQ(s("NCM"), QStringLiteral("49019900"));
        // The stored row has a base of 120, a rate of 18 and ICMS of 21.6, so zeros here show that
        // the amounts were dropped and not merely absent.
        for (const char* c : {"BASEICMS", "VICMS", "ALIQICMS", "VIPI", "VPIS", "MVA"})
            EXPECT_EQ(n(c), 0) << c;
        // The classification codes, NCM and CSTPIS, do come along; only the amounts and rates are
        // left out.
        EXPECT_EQ(s("CSTPIS"), QStringLiteral("01"));
    }
}

// The products are read for many rows at once: each row still gets its own product,
// matched without regard to case as the catalog matches codes, a repeated product on
// each of its rows and a code the catalog lacks an item without product facts.
// A statement that joins the catalog gives the product's facts itself: the same
// description, barcode and type as when the catalog is read apart, and the totals.
TEST_P(CarregaAuxPedTest, AStatementWithTheProductsColumnsServesAsTheCatalog)
{
    const auto carrega = [this](bool comProduto) {
        // Starting the header again makes each load's totals stand alone; without it the second
        // call would return 160 and 200 instead of 80 and 100.
        IniciaAuxCtr();
        db::Query q(&conn());
        q.setSql(QStringLiteral("select lista.*") +
                 (comProduto ? QStringLiteral(", l.author as AUTHOR, l.title as TITLE, l.edition as EDITION, l.ano as ANO,"
                                              " l.isbn1 as ISBN1, l.tpprod as LVTPPROD")
                             : QString()) +
                 QStringLiteral(" from lista inner join livros l on l.nbook = lista.nbook where nped=:nped"));
        q.setParam(QStringLiteral("nped"), 3);
        CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"), OrigemItens::Consulta(q), FinalidadeItens::Lista);
        return QStringList{s("TITULO"), s("ISBN"), s("TPPROD"), QString::number(total("TOTALLIQ")),
                           QString::number(total("TOTALLISTA"))};
    };
    const QStringList lidos = carrega(false);
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("DOM CASMURRO 2 Ed 1999"), QStringLiteral("9788500000001"),
                                  QStringLiteral("L"), QStringLiteral("80"), QStringLiteral("100")}));
    // Comparing with the first result, already checked against literal values, proves that both
    // ways of reading the product agree.
    EXPECT_EQ(carrega(true), lidos);
}

TEST_P(CarregaAuxPedTest, ManyRowsEachTakeTheirOwnProduct)
{
    constexpr int kLinhas = 600;
    QStringList produtos, linhas;
    for (int i = 1; i <= kLinhas; ++i) {
        const QString codigo = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
        // Title and barcode both contain the product's own number, so a row given its neighbour's
        // product is noticed at once.
        produtos << QStringLiteral("('%1', 'TITULO %2', '97800%1', 'R')").arg(codigo).arg(i);
        // The list stores the code in lower case, "a00001" against the catalog's "A00001", so each
        // of these rows depends on matching without regard to case.
        linhas << QStringLiteral("(%1, 5, '%2', 1, 'D', '', '', 10, 10)").arg(i).arg(codigo.toLower());
    }
    // Row 601 repeats a product already used by row 2, and row 602 has a code with no product
    // behind it.
    linhas << QStringLiteral("(%1, 5, 'A00002', 1, 'D', '', '', 10, 10)").arg(kLinhas + 1)
           << QStringLiteral("(%1, 5, 'ZZZZZZ', 1, 'D', '', '', 10, 10)").arg(kLinhas + 2);
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ISBN1, TPPROD) VALUES ") + produtos.join(QLatin1Char(',')));
    exec(QStringLiteral("INSERT INTO LISTA (NREG, NPED, NBOOK, QTDE, DI, SHORTN, FILIAL, PRLISTA, PRUNIT) VALUES ")
         + linhas.join(QLatin1Char(',')));
    CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"), OrigemItens::Pedido(QStringLiteral("lista"), 5),
                  FinalidadeItens::Lista);
    ASSERT_EQ(itens().recordCount(), kLinhas + 2);
    // The loop does not call first(): it relies on the load leaving the buffer on its first row,
    // and on the items keeping the order of NREG.
    for (int i = 1; i <= kLinhas; ++i, itens().next()) {
        ASSERT_EQ(s("TITULO"), QStringLiteral("TITULO %1").arg(i));
        ASSERT_EQ(s("ISBN"), QStringLiteral("97800A%1").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_EQ(s("TPPROD"), QStringLiteral("R"));
    }
    EXPECT_EQ(s("TITULO"), QStringLiteral("TITULO 2"));
    itens().next();
    // The unknown code still makes an item, with its code and quantity but an empty title and
    // type, and it counts in the header's 602 units.
    EXPECT_EQ(s("NBOOK"), QStringLiteral("ZZZZZZ"));
    EXPECT_EQ(s("TITULO"), QString());
    EXPECT_EQ(s("TPPROD"), QString());
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), kLinhas + 2);
}

TEST_P(CarregaAuxPedTest, AnUnknownItemTableIsRefusedBeforeAnyStatement)
{
    // The table name becomes part of the statement's text, so it has to be checked against the
    // known item tables before anything is run.
    EXPECT_FALSE(erroDe([] {
                     CarregaAuxPed(QStringLiteral("2"), QStringLiteral("I"),
                                   OrigemItens::Pedido(QStringLiteral("movcli; delete from livros"), 10),
                                   FinalidadeItens::Copia);
                 }).isEmpty());
    // The two products from SetUp are still there, so the second statement hidden in the name did
    // not run.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 2);
}

NVX_INSTANTIATE_DB_TEST(CarregaAuxPedTest);

} // namespace
