/*
 * Checks the lookups that writers share during a run: the list of products and units met, the name
 * of a unit, and the NCM and name of a product type. The list tests feed codes in several
 * spellings to one object and compare what it kept and in which order. The others query the types
 * and books inserted by the fixture, including a book whose type does not exist.
 */
#include "fiscal_export/screen/consultasfiscais.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

using nvx::u8;
using nvx::fiscal_export::ConsultasFiscais;

namespace {

class ConsultasFiscaisTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC) VALUES ('L', 'LIVRO DIDATICO', '49011000')");
        // The blanks around the NCM are deliberate: `AchaNCM` must return it trimmed.
        exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC) VALUES ('R', 'REVISTA', ' 49029000 ')");
        exec("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD) VALUES ('000010', 'REVISTA X', 'R')");
        exec("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD) VALUES ('000011', 'SEM TIPO', 'Z')");
    }
};

TEST_P(ConsultasFiscaisTest, ProductsAndUnitsAreKeptOnceInTheOrderMet)
{
    ConsultasFiscais c(conn());
    c.IncluiTblTemp("ab12", "UN");
    c.IncluiTblTemp("000010", "");
    c.IncluiTblTemp("AB12 ", "UN");
    // Trimmed and cut to six characters, "0000109" becomes 000010, already kept as the second
    // product. Its unit is new, though, and is still added.
    c.IncluiTblTemp("  0000109", u8("PÇ"));
    c.IncluiTblTemp("000099", "un");

    QStringList codigos;
    for (const auto& p : c.tblTEMP())
        codigos << QStringLiteral("%1:%2").arg(p.NREG).arg(p.NBOOK);
    // A code longer than the field is cut to it and then kept once like the others.
    EXPECT_EQ(codigos, QStringList({"1:AB12", "2:000010", "3:000099"}));

    QStringList unidades;
    for (const auto& u : c.Unidades())
        unidades << u.CODIGO + "/" + u.NOME;
    // The empty unit adds nothing, and "un" is kept apart from "UN" because units compare by case,
    // while product codes are turned to upper case.
    EXPECT_EQ(unidades, QStringList({"UN/UNIDADE", u8("PÇ/PEÇA"), "un/OUTROS"}));

    c.limpaProdutos();
    c.limpaUnidades();
    c.IncluiTblTemp("ab12", "UN");
    EXPECT_EQ(c.tblTEMP().size(), 1);
    // Clearing the products also restarts their numbering at 1.
    EXPECT_EQ(c.tblTEMP().front().NREG, 1);
    EXPECT_EQ(c.Unidades().size(), 1);
}

TEST(AchaUnid, EachRuleInItsOrderCaseSensitive)
{
    // Near matches show where each rule stops: CRT is a UNIDADE but CR a PACOTE, JG1 is a CAIXA
    // but JG alone falls to OUTROS, and a blank after BL is enough to miss its rule.
    const std::pair<const char*, const char*> casos[] = {
        {"BL", "BLOCO"},      {"FL", "FOLHA"},      {"UNID", "UNIDADE"}, {" UN", "UNIDADE"},
        {"CRT", "UNIDADE"},   {"CP", "UNIDADE"},    {"ES", "EXEMPLAR"},  {"EXEMP", "EXEMPLAR"},
        {"PÇ", "PEÇA"},       {"PCT", "PEÇA"},      {"PTS", "PACOTE"},   {"PT", "PACOTE"},
        {"BT", "PACOTE"},     {"CR", "PACOTE"},     {"CX12", "CAIXA"},   {"JG1", "CAIXA"},
        {"LG", "CAIXA"},      {"KG", "OUTROS"},     {"un", "OUTROS"},    {"bl", "OUTROS"},
        {"BL ", "OUTROS"},    {"", "OUTROS"},       {"JG", "OUTROS"},
    };
    for (const auto& [codigo, nome] : casos)
        EXPECT_EQ(ConsultasFiscais::AchaUnid(u8(codigo)), u8(nome)) << codigo;
}

TEST_P(ConsultasFiscaisTest, NcmComesFromTheProductTypeOrTheBookDefault)
{
    ConsultasFiscais c(conn());
    EXPECT_EQ(c.AchaNCM("000010"), "49029000");
    EXPECT_EQ(c.AchaNCM("999999"), "49019900");
    // A product whose type is not registered has no NCM of its own.
    EXPECT_EQ(c.AchaNCM("000011"), "49019900");
    // The code is a bound value, not part of the statement.
    EXPECT_EQ(c.AchaNCM("' OR '1'='1"), "49019900");
}

TEST_P(ConsultasFiscaisTest, TypeNamesWithTheBookFixedAndAnUnknownTypeEmpty)
{
    ConsultasFiscais c(conn());
    // The fixture registers this type as "LIVRO DIDATICO"; the fixed name wins over the stored
    // one.
    EXPECT_EQ(c.NomeTpProd("L"), "LIVRO");
    EXPECT_EQ(c.NomeTpProd("R"), "REVISTA");
    EXPECT_EQ(c.NomeTpProd("Q"), "");
}

} // namespace

NVX_INSTANTIATE_DB_TEST(ConsultasFiscaisTest);
