/*
 * Exercises VinculaItemAnterior, which ties the item being inserted in AuxPed to a pending row of
 * an earlier movement, and AjustaCSTRegime, which picks a tax situation code by the company's
 * regime. In the linking tests, pendente fills a list, item opens a new AuxPed row, and the call
 * writes the link into that row and lowers the open quantity of the list row it used. The tests
 * therefore look at both sides, the item and the list, as well as at the returned quantity.
 */
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "sales/pedido/vinculaitem.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

class VinculaItemTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        dm_->AbreTabelasAuxiliares();
        // With filtering off, a reservation row appended by a test cannot be hidden from the
        // lookup.
        dm_->AxReserva.setFiltered(false);
    }
    // A pending row of product 000001: open quantity, order, row, invoice.
    static void pendente(db::DataSet& lista, int qtde, int nped, int nreg, int nf = 0)
    {
        lista.append();
        lista[QStringLiteral("nbook")] = QStringLiteral("000001");
        lista[QStringLiteral("qtde")] = qtde;
        lista[QStringLiteral("nped")] = nped;
        lista[QStringLiteral("nreg")] = nreg;
        // Three decimals on purpose: the link is expected to hold the price rounded to 12.35.
        lista[QStringLiteral("prunit")] = 12.345;
        lista[QStringLiteral("op")] = QStringLiteral("P");
        // The column is looked up first, so that the same helper can also fill a list that has no
        // invoice column.
        if (lista.findField(QStringLiteral("NF")))
            lista[QStringLiteral("NF")] = nf;
        lista.post();
    }
    // The item being inserted, of `nbook`.
    void item(const char* nbook = "000001")
    {
        // Recreating the buffer drops the links of the previous item. The new row is not posted,
        // so it is still in edit when the link is written.
        dm_->AuxPed.createDataSet();
        dm_->AuxPed.append();
        dm_->AuxPed[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        dm_->AuxPed[QStringLiteral("TITULO")] = QStringLiteral("DOM CASMURRO");
    }
    QString s(const char* c) { return dm_->AuxPed[QString::fromLatin1(c)].asString(); }
};

TEST_P(VinculaItemTest, APurchaseDrawsOnTheOrderedQuantity)
{
    struct Caso {
        int aberto, coberto, resta;
        bool removida;
    };
    // Ten units are asked for each time. With 6 open, 6 are covered and the emptied row leaves the
    // list; with 15 open, all 10 are covered and 5 stay open.
    for (const Caso& c : {Caso{6, 6, 0, true}, Caso{15, 10, 5, false}}) {
        SCOPED_TRACE(c.aberto);
        // Starts each case from an empty list, so that the 5 units left by one case cannot serve
        // another.
        dm_->AxDevFF.createDataSet();
        pendente(dm_->AxDevFF, c.aberto, 9, 21, 55);
        item();
        EXPECT_EQ(VinculaItemAnterior(QStringLiteral("6"), 10), c.coberto);
        EXPECT_EQ(dm_->AxDevFF.isEmpty(), c.removida);
        if (!c.removida) {
            EXPECT_EQ(dm_->AxDevFF[QStringLiteral("qtde")].asInteger(), c.resta);
        }
        EXPECT_EQ(dm_->AuxPed[QStringLiteral("NREGANT")].asInteger(), 21);
        EXPECT_EQ(s("OPANT"), QStringLiteral("P"));
        EXPECT_EQ(dm_->AuxPed[QStringLiteral("NF_ANT")].asInteger(), 55);
        EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("PRUNITANT")].asFloat(), 12.35);
        EXPECT_EQ(s("TITULO"), QStringLiteral("DOM CASMURRO NF 55"));
    }
}

TEST_P(VinculaItemTest, EachOperationDrawsOnItsOwnList)
{
    // A reservation has no invoice: the order names it.
    pendente(dm_->AxReserva, 4, 9, 30);
    item();
    EXPECT_EQ(VinculaItemAnterior(QStringLiteral("5"), 3), 3);
    EXPECT_EQ(s("TITULO"), QStringLiteral("DOM CASMURRO Ped 9"));
    EXPECT_TRUE(dm_->AuxPed[QStringLiteral("NF_ANT")].isNull());

    // A returned product missing from the exam list stays unlinked.
    pendente(dm_->AxExame, 4, 8, 40, 60);
    item("000002");
    // The one row in the list is of product 000001, so nothing matches; the quantity asked for
    // still comes back in full.
    EXPECT_EQ(VinculaItemAnterior(QStringLiteral("4"), 3), 3);
    EXPECT_EQ(dm_->AuxPed[QStringLiteral("NREGANT")].asInteger(), 0);
    EXPECT_EQ(s("TITULO"), QStringLiteral("DOM CASMURRO"));

    // An exam sale has no list: nothing is linked.
    item();
    EXPECT_EQ(VinculaItemAnterior(QStringLiteral("2"), 3), 3);
    // The exam list does have an open row of this product, and its 4 units stay untouched.
    EXPECT_EQ(dm_->AxExame[QStringLiteral("qtde")].asInteger(), 4);

    // An imported invoice links to the movement found for the invoice it refers to.
    core::contexto().RotImpNFe = true;
    item();
    // Product 000001 is pending in the exam list too, but in import mode the link comes from this
    // map: record 77 and invoice 123, with the list left at 4 units.
    const QVariantMap anterior{{QStringLiteral("NREG"), 77}, {QStringLiteral("OP"), QStringLiteral("2")},
                               {QStringLiteral("NF"), 123}, {QStringLiteral("PRUNIT"), 9.999}};
    EXPECT_EQ(VinculaItemAnterior(QStringLiteral("4"), 3, anterior), 3);
    // The flag lives in the shared context, so it is put back as soon as the call returns and does
    // not carry over into later code.
    core::contexto().RotImpNFe = false;
    EXPECT_EQ(dm_->AuxPed[QStringLiteral("NREGANT")].asInteger(), 77);
    EXPECT_EQ(s("TITULO"), QStringLiteral("DOM CASMURRO NF 123"));
    EXPECT_EQ(dm_->AxExame[QStringLiteral("qtde")].asInteger(), 4);
}

TEST_P(VinculaItemTest, TheSituationCodeFollowsTheCompanysRegime)
{
    exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CSOSN, CSTNAC) VALUES ('L', 'LIVRO', '102', '40')"));
    dm_->Tipo_Produto.open();
    // AjustaCSTRegime receives just the code, so the cursor must be on the type whose CSOSN and
    // CSTNAC are to serve as replacements.
    dm_->Tipo_Produto.locate(QStringLiteral("CODIGO"), QStringLiteral("L"));
    struct Caso {
        int crt;
        const char* cst;
        const char* esperado;
    };
    // Under regime 1 a three-digit code is kept and a two-digit or empty one gives way to the
    // type's CSOSN, 102. Under regimes 2 and 3 it is the reverse: "60" is kept, while "102" or an
    // empty code becomes the type's CSTNAC, 40.
    const Caso casos[] = {{1, "00", "102"}, {1, "", "102"}, {1, "500", "500"}, {3, "102", "40"},
                          {2, "", "40"},    {3, "60", "60"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cst);
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, CRT) VALUES ('001', ?)"), {c.crt});
        // Reopening makes the dataset read the CRT inserted just above instead of the previous
        // case's.
        dm_->Empr.close();
        dm_->Empr.open();
        EXPECT_EQ(AjustaCSTRegime(QString::fromLatin1(c.cst)), QString::fromLatin1(c.esperado));
    }
}

NVX_INSTANTIATE_DB_TEST(VinculaItemTest);

} // namespace
