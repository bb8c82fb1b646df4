/*
 * Checks the short names shown for operations and stock movements, and the lookup of an operation
 * nature by its code. The first two are plain functions of their arguments, so they run as
 * parameter tables without a database, one test per row. The third reads the TPOP table through
 * the shared dataset DM->OP and therefore uses the database fixture. Besides the returned text,
 * that last test fixes the state in which the dataset is left.
 */
#include "core/bib/bib_nomes.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <QString>
#include <gtest/gtest.h>

#include <ostream>

using nvx::u8;

namespace {

// ---------------------------------------------------------------------------------
// Operation header names.
struct CasoOperacao {
    // The operation code selects the base name, and the other inputs can modify or replace it.
    const char* op;
    const char* estado;
    // The document matters for operation 6: filled it is a purchase, empty it is a "Vale".
    const char* documento;
    // Status 9 overrides the name, even for an unknown operation in state 0.
    int status;
    const char* nome;
};

class NomeOperacaoTest : public ::testing::TestWithParam<CasoOperacao> {};

TEST_P(NomeOperacaoTest, DaONomeDoCabecalho)
{
    const auto& c = GetParam();
    // The tables hold accented literals, so inputs and expected name go through the same u8
    // conversion before they are compared.
    EXPECT_EQ(Bib::NomeOperacao(u8(c.op), u8(c.estado), u8(c.documento), c.status), u8(c.nome));
}

// State 0 appends "Canc" to the base name, as in "VendaCanc". An unknown code has an empty base,
// so Z gives "" in state 1 and just "Canc" in state 0.
INSTANTIATE_TEST_SUITE_P(Casos, NomeOperacaoTest,
                         ::testing::Values(CasoOperacao{"2", "1", "123", 0, "Venda"},
                                           CasoOperacao{"2", "0", "123", 0, "VendaCanc"},
                                           CasoOperacao{"2", "1", "123", 9, "NÃO AUT"},
                                           CasoOperacao{"Z", "0", "", 9, "NÃO AUT"},
                                           CasoOperacao{"6", "1", "5501", 0, "Compra"},
                                           CasoOperacao{"6", "1", "", 0, "Vale"},
                                           CasoOperacao{"6", "0", "", 0, "ValeCanc"},
                                           CasoOperacao{"G", "1", "", 0, "Ajuste"},
                                           CasoOperacao{"H", "1", "", 0, "Ajuste"},
                                           CasoOperacao{"N", "1", "", 0, "VendCred"},
                                           CasoOperacao{"I", "1", "", 0, "Venda EF"},
                                           CasoOperacao{"J", "1", "", 0, "Remessa EF"},
                                           CasoOperacao{"T", "1", "", 0, "DevSimbExa"},
                                           CasoOperacao{"U", "1", "", 0, "NF Compl"},
                                           CasoOperacao{"9", "1", "", 0, "TrfSaída"},
                                           CasoOperacao{"K", "1", "", 0, "Doação"},
                                           CasoOperacao{"0", "1", "", 0, "Cancelamento"},
                                           CasoOperacao{"Z", "1", "", 0, ""},
                                           CasoOperacao{"Z", "0", "", 0, "Canc"}));

// ---------------------------------------------------------------------------------
// History card item names.
struct CasoMovimento {
    const char* op;
    // The sub-code refines the name for some operations and is ignored by others: E turns H into
    // "AjusteCgr" but leaves G as "Ajuste".
    const char* sub;
    const char* documento;
    const char* nome;
};

class NomeMovimentoTest : public ::testing::TestWithParam<CasoMovimento> {};

TEST_P(NomeMovimentoTest, DaONomeDoItem)
{
    const auto& c = GetParam();
    // This function has no state or status argument, so cancellation does not show in an item
    // name.
    EXPECT_EQ(Bib::NomeMovimento(u8(c.op), u8(c.sub), u8(c.documento)), u8(c.nome));
}

// Blanks around both codes are ignored, and a document made of blanks counts as empty, which turns
// operation 6 with sub-code 6 into "Vale". For operation 1, sub-code 0 equals none. A combination
// without a name, such as 1 with X or 6 with 1, gives an empty text instead of falling back to the
// base name. The same sub-code E yields "VendaCgr" under 2 but "VdaExame" under L.
INSTANTIATE_TEST_SUITE_P(Casos, NomeMovimentoTest,
                         ::testing::Values(CasoMovimento{"1", "", "", "Exame"},
                                           CasoMovimento{"1", "0", "", "Exame"},
                                           CasoMovimento{"1", "E", "", "ExameCgr"},
                                           CasoMovimento{" 1 ", " R ", "", "ExameRes"},
                                           CasoMovimento{"1", "O", "", "ExameOrc"},
                                           CasoMovimento{"1", "X", "", ""},
                                           CasoMovimento{"2", "", "", "Venda"},
                                           CasoMovimento{"2", "1", "", "VdaExame"},
                                           CasoMovimento{"L", "E", "", "VdaExame"},
                                           CasoMovimento{"N", "", "", "VdaCred"},
                                           CasoMovimento{"2", "E", "", "VendaCgr"},
                                           CasoMovimento{"2", "O", "", "VendaOrc"},
                                           CasoMovimento{"H", "E", "", "AjusteCgr"},
                                           CasoMovimento{"H", "", "", "Ajuste"},
                                           CasoMovimento{"G", "E", "", "Ajuste"},
                                           CasoMovimento{"3", "R", "", "DevExame"},
                                           CasoMovimento{"6", "P", "77", "Compra"},
                                           CasoMovimento{"6", "6", "  ", "Vale"},
                                           CasoMovimento{"6", "5", "", "CompraCsg"},
                                           CasoMovimento{"6", "1", "77", ""},
                                           CasoMovimento{"M", "", "", "CompraCsg"},
                                           CasoMovimento{"I", "", "", "VendaEF"},
                                           CasoMovimento{"J", "", "", "RemEF"},
                                           CasoMovimento{"T", "", "", "DevSimbExame"},
                                           CasoMovimento{"U", "", "", "NFCompl"},
                                           CasoMovimento{"C", "", "", "Saída"},
                                           CasoMovimento{"0", "", "", ""},
                                           CasoMovimento{"", "", "", ""}));

// ---------------------------------------------------------------------------------
// Operation natures.
class DescricaoOPTest : public nvx::testing::SistemaTest {};

TEST_P(DescricaoOPTest, LeONomeDaNaturezaAbrindoATabela)
{
    // The names are bound as parameters, so the accented text reaches the table without being
    // spliced into the SQL.
    exec(QStringLiteral("INSERT INTO TPOP (CODIGO, NOME) VALUES (?, ?)"), {QStringLiteral("5102"), u8("VENDA DE MERCADORIA")});
    exec(QStringLiteral("INSERT INTO TPOP (CODIGO, NOME) VALUES (?, ?)"), {QStringLiteral("1202"), u8("DEVOLUÇÃO DE VENDA")});
    auto& op = nvx::core::DM->OP;
    // Closing the shared dataset first proves that the lookup opens it by itself.
    op.close();

    EXPECT_EQ(Bib::DescricaoOP(QStringLiteral("1202")), u8("DEVOLUÇÃO DE VENDA"));
    EXPECT_TRUE(op.active());
    // The cursor stays on the row found, so other fields of the same nature can be read after the
    // call.
    EXPECT_EQ(op[QStringLiteral("CODIGO")].asString(), QStringLiteral("1202"));
    // The second lookup starts with the dataset open and placed on another row, and must still
    // find its own.
    EXPECT_EQ(Bib::DescricaoOP(QStringLiteral("5102")), u8("VENDA DE MERCADORIA"));
    // An unknown code gives an empty text, not the name of the row found before.
    EXPECT_EQ(Bib::DescricaoOP(QStringLiteral("9999")), QString());
}

// A TEST_P body runs through an instantiation, so without this line the lookup test would not be
// executed.
NVX_INSTANTIATE_DB_TEST(DescricaoOPTest);

} // namespace
