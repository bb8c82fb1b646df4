/*
 * Checks the order header AuxCtr, which is built up from the items of the buffer AuxPed.
 * IniciaAuxCtr() starts a header with defaults and empty totals, ZeraTotaisAuxCtr() clears the
 * totals, and SomaItemAuxCtr(), AjustaItemAuxCtr() and SubtraiItemAuxCtr() then keep them in step
 * with the items. The add and subtract calls take no arguments and work on the current row of
 * AuxPed, so the position of that buffer matters. Other tests write header fields directly, load a
 * stored header, and look up the invoice of a returned sale.
 */
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/dberror.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/utilpedidos.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

class UtilPedidosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The context outlives the test, and one test below changes vTipoCF, so the value is kept
        // here and put back in TearDown.
        tipoCF_ = core::contexto().vTipoCF;
        dm_->AuxPed.createDataSet();
        IniciaAuxCtr();
    }
    void TearDown() override
    {
        core::contexto().vTipoCF = tipoCF_;
        SistemaTest::TearDown();
    }
    void empresa(const char* vlnf)
    {
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, VLNF) VALUES ('001', ?)"), {QString::fromLatin1(vlnf)});
        // Reopened because the open dataset would go on showing the company rows it read before
        // the insert.
        dm_->Empr.close();
        dm_->Empr.open();
    }
    // One item added to the buffer and to the header.
    void item(const char* tpprod, int qtde, double prlista, double valor, double frete = 0, double ipi = 0)
    {
        db::DataSet& i = dm_->AuxPed;
        i.append();
        i[QStringLiteral("TPPROD")] = QString::fromLatin1(tpprod);
        i[QStringLiteral("QTDE")] = qtde;
        i[QStringLiteral("PRLISTA")] = prlista;
        i[QStringLiteral("VALOR")] = valor;
        i[QStringLiteral("VFRETE")] = frete;
        i[QStringLiteral("VIPI")] = ipi;
        i[QStringLiteral("ST")] = QStringLiteral("I");
        i.post();
        // Called after post(), while the new row is still the current one.
        SomaItemAuxCtr();
    }
    double total(const char* campo) { return dm_->AuxCtr[QString::fromLatin1(campo)].asFloat(); }
    QString texto(const char* campo) { return dm_->AuxCtr[QString::fromLatin1(campo)].asString(); }

    QString tipoCF_;
};

TEST_P(UtilPedidosTest, ANewHeaderHoldsTheDefaultsOfANewOperationAndNoTotals)
{
    EXPECT_EQ(dm_->AuxCtr.recordCount(), 1);
    EXPECT_EQ(texto("FRETECTA"), QStringLiteral("1"));
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTCOMPL")].asInteger(), 1);
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("DTPED")].asDate(), core::principal().fDataHoraServidor->pegaData());
    EXPECT_EQ(texto("USUARIO"), QStringLiteral("MARIA"));
    EXPECT_EQ(texto("FILIAL"), QStringLiteral("001"));
    // Null, not 0: a new header has no totals yet, and the tests that add items call
    // ZeraTotaisAuxCtr() first.
    for (const char* c : {"TOTALNF", "TOTALLIQ", "TOTALLISTA", "QTDE", "TOTALPROD"})
        EXPECT_TRUE(dm_->AuxCtr[QString::fromLatin1(c)].isNull()) << c;
}

// The invoice may carry products of type "L" at list price, the difference going
// to the discount when it reaches a cent.
TEST_P(UtilPedidosTest, ProductTotalFollowsTheCompanysListPriceRule)
{
    struct Caso {
        const char* vlnf;
        const char* tpprod;
        double valor;
        double prod;
        double desc;
    };
    // Two units at 50 make a list total of 100. Rule L with type L shows 100 and puts 100 - 80 =
    // 20 in the discount; at 99.995 the gap of 0.005 is under a cent, so the discount stays 0
    // while the products still show 100. Another rule or another type keeps the sale value of 80.
    const Caso casos[] = {
        {"L", "L", 80, 100, 20},
        {"L", "L", 99.995, 100, 0},
        {"L", "A", 80, 80, 0},
        {"V", "L", 80, 80, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.vlnf) + c.tpprod + std::to_string(c.valor));
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        empresa(c.vlnf);
        // AuxPed keeps the items of the earlier cases, but a fresh header with zeroed totals is
        // enough, since item() adds just its own row.
        IniciaAuxCtr();
        ZeraTotaisAuxCtr();
        item(c.tpprod, 2, 50, c.valor);
        EXPECT_DOUBLE_EQ(total("TOTALPROD"), c.prod);
        EXPECT_DOUBLE_EQ(total("TOTALDESC"), c.desc);
        EXPECT_DOUBLE_EQ(total("TOTALLIQ"), c.valor); // no rounding
        EXPECT_DOUBLE_EQ(total("TOTALLISTA"), 100);
    }
}

TEST_P(UtilPedidosTest, AdditionsChangesAndRemovalsKeepTheTotalsOfTheItemsLeft)
{
    empresa("V");
    ZeraTotaisAuxCtr();
    item("A", 2, 50, 90, 4, 3);
    item("A", 1, 30, 30);
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), 3);
    EXPECT_DOUBLE_EQ(total("TOTALOUTROS"), 4);
    // Goods of 90, IPI of 3, freight of 4 and the second item's 30 give 127; freight also goes to
    // TOTALOUTROS, IPI doesn't.
    EXPECT_DOUBLE_EQ(total("TOTALNF"), 90 + 3 + 4 + 30);

    // The second item goes from 1 to 3 copies.
    db::DataSet& i = dm_->AuxPed;
    i.edit();
    i[QStringLiteral("QTDE")] = 3;
    i[QStringLiteral("VALOR")] = 90.0;
    i.post();
    // The row already holds the new figures, so the old ones (1, 30, 30) are passed in: quantity 3
    // - 1 + 3 = 5, list 130 - 30 + 90 = 190, net 120 - 30 + 90 = 180.
    AjustaItemAuxCtr(1, 30, 30);
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), 5);
    EXPECT_DOUBLE_EQ(total("TOTALLISTA"), 100 + 90);
    EXPECT_DOUBLE_EQ(total("TOTALLIQ"), 180);

    // The first item is removed: only the four followed totals drop.
    i.first();
    // first() picks the row to subtract, and the subtraction comes before that row is marked E.
    SubtraiItemAuxCtr();
    i.edit();
    i[QStringLiteral("ST")] = QStringLiteral("E");
    i.post();
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), 3);
    EXPECT_DOUBLE_EQ(total("TOTALLISTA"), 90);
    EXPECT_DOUBLE_EQ(total("TOTALLIQ"), 90);
    // 187 - 90 = 97: the removed item's IPI and freight stay in until the totals are rebuilt.
    EXPECT_DOUBLE_EQ(total("TOTALNF"), 90 + 3 + 4);
    EXPECT_DOUBLE_EQ(total("TOTALOUTROS"), 4);

    // The rebuild walks what the filter leaves: the removed item stays out.
    i.setFiltered(true);
    // Cleared first, or the remaining item would be counted twice. The rebuild gives 90 and 0
    // where the running totals had 97 and 4.
    ZeraTotaisAuxCtr();
    for (i.first(); !i.eof(); i.next())
        SomaItemAuxCtr();
    EXPECT_DOUBLE_EQ(total("TOTALNF"), 90);
    EXPECT_DOUBLE_EQ(total("TOTALOUTROS"), 0);
}

TEST_P(UtilPedidosTest, FreightComplementAndFieldsWrittenByName)
{
    empresa("V");
    ZeraTotaisAuxCtr();
    item("A", 1, 100, 100);
    // 10 + 5 go to TOTALOUTROS, and the invoice total rises from 100 to 115 at once.
    DefineFreteAuxCtr(10, 5);
    EXPECT_DOUBLE_EQ(total("TOTALOUTROS"), 15);
    EXPECT_DOUBLE_EQ(total("TOTALNF"), 115);

    // Three values are adjusted on the way in: 3 is stored as "4", a quantity of 0 becomes 1, and
    // a note made of blanks becomes null.
    DefineComplementoNF(QStringLiteral("T1"), QString(), QString(), QString(), QString(), QString(), 3, 0,
                        QStringLiteral("   "));
    EXPECT_EQ(texto("FRETECTA"), QStringLiteral("4")); // "Sem Frete"
    EXPECT_EQ(texto("TRANSP"), QStringLiteral("T1"));
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTCOMPL")].asInteger(), 1);
    EXPECT_TRUE(dm_->AuxCtr[QStringLiteral("OBSNF")].isNull());

    // The decimal comma is read whatever the process locale says; names ignore case.
    const QLocale antes;
    // In the US locale the comma groups thousands, so a parser using the default would not read
    // "12,5" as 12.5. The default is process-wide and must be restored.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GravaCampoAuxCtr(QStringLiteral("totalnf"), QStringLiteral("12,5"), QStringLiteral("F"));
    QLocale::setDefault(antes);
    EXPECT_DOUBLE_EQ(total("TOTALNF"), 12.5);
    GravaCampoAuxCtr(QStringLiteral("Parc"), QStringLiteral("3"), QStringLiteral("I"));
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("PARC")].asInteger(), 3);
    // An unknown type letter leaves the field null and raises no error.
    GravaCampoAuxCtr(QStringLiteral("UF"), QStringLiteral("SP"), QStringLiteral("Z"));
    EXPECT_TRUE(dm_->AuxCtr[QStringLiteral("UF")].isNull());

    EXPECT_THROW(GravaCampoAuxCtr(QStringLiteral("NPED; drop table ctr"), QStringLiteral("1"), QStringLiteral("I")),
                 db::DbError);
    EXPECT_THROW(GravaCampoAuxCtr(QStringLiteral("PARC"), QStringLiteral("três"), QStringLiteral("I")), db::DbError);
    // Drops any edit the refused call left open, so that the next one starts from a settled row.
    dm_->AuxCtr.cancel();
    EXPECT_THROW(GravaCampoAuxCtr(QStringLiteral("TOTALNF"), QStringLiteral("1.5"), QStringLiteral("F")), db::DbError);
    dm_->AuxCtr.cancel();

    DefineAuxCtr(QStringLiteral("6"), QStringLiteral("000200"), QStringLiteral("FF"), QString(), QString(), QString(), 0,
                 7);
    EXPECT_EQ(texto("TIPO"), QStringLiteral("F"));
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("ENTREGA")].asInteger(), 7);
    // FI maps to X. The empty party code overwrites CLIFORN, while the omitted delivery argument
    // leaves ENTREGA at 7.
    DefineAuxCtr(QStringLiteral("9"), QString(), QStringLiteral("FI"));
    EXPECT_EQ(texto("TIPO"), QStringLiteral("X"));
    EXPECT_EQ(texto("CLIFORN"), QString());
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("ENTREGA")].asInteger(), 7);

    // An empty number is stored as null, not as 0.
    DefineNFAuxCtr(QString(), QStringLiteral("NE"), QStringLiteral("1"), QString());
    EXPECT_TRUE(dm_->AuxCtr[QStringLiteral("NF")].isNull());
    DefineNFAuxCtr(QStringLiteral("345"), QStringLiteral("NE"), QStringLiteral("1"), QString());
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("NF")].asInteger(), 345);
}

TEST_P(UtilPedidosTest, StoredHeadersLoadWithTheSignOfThePurposeAndTheKindOfTheirTable)
{
    exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, TIPO, VLPED, NF, SERIE, OBSNF, FILIAL, USUARIO)"
                        " VALUES (10, '2', '000100', 'C', 150.25, 77, '1', 'nota', '001', 'JOSE')"));
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, CLIFORN, VLPED, OBS, ENV, FPG, PARC)"
                        " VALUES (20, 'P', '000200', 40, 'urgente', 'E', 'BR', 3)"));
    nvx::testing::ScopedUi ui;

    // The reversal load turns 150.25 into -150.25; the same row loaded with NFPos keeps its sign.
    ASSERT_TRUE(CarregaAuxCtr(TabelaPedido::CTR, 10, FinalidadeCarga::EstornaNFe));
    EXPECT_DOUBLE_EQ(total("VLPED"), -150.25);
    EXPECT_EQ(texto("FRETECTA"), QStringLiteral("1")); // none stored
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("NF")].asInteger(), 77);
    EXPECT_EQ(texto("OBSNF"), QStringLiteral("nota"));
    EXPECT_EQ(texto("USUARIO"), QStringLiteral("JOSE"));
    ASSERT_TRUE(CarregaAuxCtr(TabelaPedido::CTR, 10, FinalidadeCarga::NFPos));
    EXPECT_DOUBLE_EQ(total("VLPED"), 150.25);
    EXPECT_EQ(dm_->AuxCtr.recordCount(), 1);

    const std::pair<const char*, const char*> tipos[] = {{"CL", "C"}, {"FF", "F"}, {"FI", "X"}};
    for (const auto& [tipoCF, tipo] : tipos) {
        // The CTRPED row is given no TIPO, so the kind comes from vTipoCF: CL, FF and FI give C, F
        // and X.
        core::contexto().vTipoCF = QString::fromLatin1(tipoCF);
        ASSERT_TRUE(CarregaAuxCtr(TabelaPedido::CTRPED, 20, FinalidadeCarga::EdPed));
        EXPECT_EQ(texto("TIPO"), QString::fromLatin1(tipo));
    }
    EXPECT_EQ(texto("OBS"), QStringLiteral("urgente"));
    EXPECT_EQ(texto("OBSNF"), QStringLiteral("urgente"));
    EXPECT_EQ(texto("ENV"), QStringLiteral("E"));
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("PARC")].asInteger(), 3);
    EXPECT_TRUE(ui.messages().empty());

    // A header that is not there: the message, false, and nothing half-loaded.
    EXPECT_FALSE(CarregaAuxCtr(TabelaPedido::CTR, 20, FinalidadeCarga::EdPed));
    EXPECT_EQ(ui.lastText(), u8("Erro ao incluir o cabeçalho do pedido"));
    // Order 20 exists in CTRPED but not in CTR. The dataset stays open but empty, so the header
    // loaded before is gone too.
    EXPECT_TRUE(dm_->AuxCtr.active());
    EXPECT_EQ(dm_->AuxCtr.recordCount(), 0);
}

TEST_P(UtilPedidosTest, TheInvoiceOfAReturnedSaleIsFoundOnlyWhenTheSaleWasInvoicedOnce)
{
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC) VALUES ('000100', 'C', 'ANA', '123')"));
    exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, TIPO, ES, FILIAL) VALUES (1, '2', '000100', 'C', 'S', '001')"));
    exec(QStringLiteral("INSERT INTO MOVCLI (NREG, NPED) VALUES (501, 1)"));
    EXPECT_FALSE(AchaNFReferenciada(QStringLiteral("4"), 501).has_value()); // never invoiced
    EXPECT_FALSE(AchaNFReferenciada(QStringLiteral("4"), 999).has_value()); // no such item

    exec(QStringLiteral("UPDATE CTR SET NF = 900, SERIE = '1', TPNF = 'NE' WHERE NPED = 1"));
    EXPECT_FALSE(AchaNFReferenciada(QStringLiteral("4"), 501).has_value()); // no document row
    exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL)"
                        " VALUES (1, 900, '1', 'S', '000100', 'NE', '001')"));
    const std::optional<QVariantMap> nf = AchaNFReferenciada(QStringLiteral("4"), 501);
    ASSERT_TRUE(nf.has_value());
    EXPECT_EQ(nf->value(QStringLiteral("NOME")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(nf->value(QStringLiteral("CGC")).toString(), QStringLiteral("123"));
    EXPECT_EQ(nf->value(QStringLiteral("NF")).toInt(), 900);
    // A supplier operation looks among the supplier items.
    EXPECT_FALSE(AchaNFReferenciada(QStringLiteral("8"), 501).has_value());

    // A consumer sale returned once is moved to the registered customer while its document keeps
    // naming the consumer: a second return still finds the sale's own document, with its party.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC) VALUES ('000001', 'C', 'CONSUMIDOR', '')"));
    exec(QStringLiteral("UPDATE NFISCAL SET CLIFORN = '000001' WHERE NPED = 1"));
    // Order 1 already has this customer; the update spells out the state after the move, where
    // order and document name different parties.
    exec(QStringLiteral("UPDATE CTR SET CLIFORN = '000100' WHERE NPED = 1"));
    // Another order's document under the same number is not the sale's.
    exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, TIPO, ES, FILIAL, NF, SERIE, TPNF)"
                        " VALUES (2, '2', '000100', 'C', 'S', '001', 900, '1', 'NE')"));
    exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL)"
                        " VALUES (2, 900, '1', 'S', '000100', 'NE', '001')"));
    const std::optional<QVariantMap> movida = AchaNFReferenciada(QStringLiteral("4"), 501);
    ASSERT_TRUE(movida.has_value());
    // Two documents now carry number 900, series 1. The sale's own order number decides between
    // them, and the party is read from the document, not from the order.
    EXPECT_EQ(movida->value(QStringLiteral("NPED")).toInt(), 1);
    EXPECT_EQ(movida->value(QStringLiteral("CLIFORN")).toString(), QStringLiteral("000001"));
    EXPECT_EQ(movida->value(QStringLiteral("NOME")).toString(), QStringLiteral("CONSUMIDOR"));
}

NVX_INSTANTIATE_DB_TEST(UtilPedidosTest);

} // namespace
