/*
 * Runs ValidaImpostosItens on items held in the AuxPed buffer, against product types stored in a
 * test database. The fixture stores the types and opens the item and header buffers; each test
 * then appends items, calls valida, and reads the captured message. The accepted case also reads
 * the rewritten barcode and the header total.
 */
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "impostostest.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/utilpedidos.h"

#include <gtest/gtest.h>

using namespace nvx::sales;
using nvx::testing::ScopedUi;

namespace {

// A book type with its data and a type "X" that lacks it.
class ValidaImpostosTest : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        nvx::core::contexto().vES = QStringLiteral("S");
        for (const char* t : {"L", "X"})
            exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, CSTNAC, CSOSN, UN, ORIGEM, CSTIPIS, CSTIPIE, CSTPIS,"
                 " CSTCOFINS, CSTPISE, CSTCOFINSE, ICMS, PIS, COFINS) VALUES (?, 'LIVRO', '49019900', '00', '102', 'UN',"
                 " 0, '53', '03', '01', '01', '50', '50', 18, 1.65, 7.6)",
                 {QString::fromLatin1(t)});
        // Both types were inserted alike; blanking these columns leaves "X" incomplete, and its
        // new name is what the refusal message must show.
        exec("UPDATE TIPO_PRODUTO SET CLASSFISC='', CSTNAC='', NOME='SEM DADOS' WHERE CODIGO='X'");
        dm_->AuxPed.createDataSet();
        // Leaves a posted header row in AuxCtr, where the first test later reads TOTALNF.
        IniciaAuxCtr();
    }
    void item(const char* nbook, const char* tipo, const char* isbn)
    {
        nvx::db::DataSet& a = dm_->AuxPed;
        a.append();
        a["NBOOK"] = nbook;
        a["TITULO"] = "TITULO";
        a["TPPROD"] = tipo;
        a["ISBN"] = isbn;
        a["PRLISTA"] = 10.0;
        a["QTDE"] = 1;
        a["VALOR"] = 10.0;
        a["ST"] = "I";
        a.post();
    }
    bool valida()
    {
        // The arguments are fixed, so the items alone decide the outcome of a test.
        return ValidaImpostosItens(QStringLiteral("2"), QStringLiteral("SP"), QStringLiteral("NE"), QStringLiteral("1"),
                                   QStringLiteral("J"), QStringLiteral("Direta"), QStringLiteral("Comercial"), {}, true,
                                   false, true);
    }
};

TEST_P(ValidaImpostosTest, ABadBarcodeIsOnlyReportedAndAValidIsbnBecomesAnEan)
{
    // The scripted interface has to exist before valida runs, so that the message is captured in
    // it.
    ScopedUi ui;
    item("000001", "L", "0306406152");
    item("000002", "L", "12");
    EXPECT_TRUE(valida());
    // An assertion that stops the test, because the next check indexes the first message.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QString::fromUtf8("Itens com Código de Barra/ISBN vazio ou inválido:\n\n"
                                                                   "000002 TITULO\r")))
        << ui.messages()[0].text.toStdString();
    // Fields are read from the current row, so the cursor goes back to item 000001. Its ISBN
    // 0306406152 becomes 978 plus 030640615 plus a new check digit, 7.
    dm_->AuxPed.first();
    EXPECT_EQ(dm_->AuxPed["ISBN"].asString(), QStringLiteral("9780306406157"));
    // The item with the bad barcode still counts: two items of 10.00 make 20.00.
    EXPECT_DOUBLE_EQ(dm_->AuxCtr["TOTALNF"].asFloat(), 20.0);
}

TEST_P(ValidaImpostosTest, AProductTypeLackingDataRefusesTheInvoice)
{
    ScopedUi ui;
    item("000001", "L", "9780306406157");
    item("000003", "X", "9780306406157");
    EXPECT_FALSE(valida());
    ASSERT_EQ(ui.messages().size(), 1u);
    // The heading is followed directly by 000003, so the complete item 000001 is not listed before
    // it.
    EXPECT_TRUE(ui.messages()[0].text.contains(QString::fromUtf8("Itens faltando informações no Tipo de Produto:\n\n"
                                                                 "000003 TITULO - Tipo: X SEM DADOS\r")))
        << ui.messages()[0].text.toStdString();
}

NVX_INSTANTIATE_DB_TEST(ValidaImpostosTest);

} // namespace
