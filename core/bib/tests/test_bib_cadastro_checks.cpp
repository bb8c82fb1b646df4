// The checks before an invoice or a registry save: CPF/CNPJ by person type, a
// customer complete for an NF-e, the company's registration, the final consumer, ICMS
// with tax substitution and the punctuation of CPF and CNPJ, as case tables.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;

namespace {

// ValidaCNPJCPF takes the person type, the document and the state, in that order, and answers
// through its return value and through a message, so the table fixes both for every row.
TEST(ChecagensCadastro, ValidaCNPJCPF)
{
    // The number of digits decides which message comes: 11 valid digits under J are incompatible,
    // while 10 digits or a wrong check digit are invalid. For 123456789 the check digits work out
    // as 0 and 9, so -09 passes and -08 fails. A run of equal digits such as 111.111.111-11
    // satisfies that arithmetic and must still be refused. A blank document passes, and state EX
    // accepts text that is not a number.
    struct Caso {
        const char *tipo, *documento, *uf;
        bool aceito;
        const char* mensagem;
    } casos[] = {
        {"F", "123.456.789-09", "SP", true, nullptr},
        {"", "11.222.333/0001-81", "SP", true, nullptr},
        {"J", "11222333000181", "SP", true, nullptr},
        {"J", "12345678909", "SP", false, "Tipo (Física/Jurídica) incompatível com CNPJ/CPF"},
        {"F", "11222333000181", "SP", false, "Tipo (Física/Jurídica) incompatível com CNPJ/CPF"},
        {"F", "123.456.789-08", "SP", false, "CNPJ/CPF inválido"},
        {"F", "111.111.111-11", "SP", false, "CNPJ/CPF inválido"},
        {"F", "00000000000", "SP", false, "CNPJ/CPF inválido"},
        {"J", "00000000000000", "SP", false, "CNPJ/CPF inválido"},
        {"F", "1234567890", "SP", false, "CNPJ/CPF inválido"},
        {"F", "abc", "SP", false, "CNPJ/CPF inválido"},
        {"F", "   ", "SP", true, nullptr},
        {"J", "qualquer coisa", "EX", true, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.documento);
        // A fresh ScopedUi for each row keeps a message of the previous row from being read as the
        // answer of this one.
        nvx::testing::ScopedUi ui;
        EXPECT_EQ(Bib::ValidaCNPJCPF(QString::fromUtf8(c.tipo), QString::fromUtf8(c.documento), QString::fromUtf8(c.uf)),
                  c.aceito);
        // An accepted row must leave no message, and a null QString compares equal to an empty
        // one.
        EXPECT_EQ(ui.lastText(), c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
    }
}

TEST(ChecagensCadastro, FormatosESubstituicaoTributaria)
{
    // Blanks around the digits are dropped before the length is judged. With 14 digits the CNPJ
    // mask applies, with 11 the CPF mask, and the 13 digits of the third row come back unchanged.
    const std::pair<const char*, const char*> formata[] = {
        {"11222333000181", "11.222.333/0001-81"}, {" 12345678909 ", "123.456.789-09"},
        {"1122233300018", "1122233300018"},       {"", ""}};
    for (const auto& [entrada, saida] : formata)
        EXPECT_EQ(Bib::FormataCNPJCPF(QString::fromUtf8(entrada)), QString::fromUtf8(saida)) << entrada;
    // Here the punctuation of the input is removed first and the mask is built anew, so "123 456
    // 789 09" gains dots and a hyphen. "12-34" leaves four digits, which fit neither mask, and
    // they return bare as "1234".
    const std::pair<const char*, const char*> mascara[] = {
        {"11.222.333/0001-81", "11.222.333/0001-81"}, {"123 456 789 09", "123.456.789-09"}, {"12-34", "1234"}};
    for (const auto& [entrada, saida] : mascara)
        EXPECT_EQ(Bib::MascaraCNPJCPF(QString::fromUtf8(entrada)), QString::fromUtf8(saida)) << entrada;
    // Two-digit and three-digit codes go through the same function, and the padded " 60 " must
    // match like "60".
    for (const char* cst : {"10", "30", "60", "70", "201", "202", "203", "500", " 60 "})
        EXPECT_TRUE(Bib::CSTComST(QString::fromUtf8(cst))) << cst;
    for (const char* cst : {"00", "20", "40", "101", "900", ""})
        EXPECT_FALSE(Bib::CSTComST(QString::fromUtf8(cst))) << cst;
}

// Fixture for checks that take no customer code: they work on the customer left open by cliente(),
// so a test calls it before asking.
class CadastroNFTest : public nvx::testing::SistemaTest {
protected:
    // A complete customer, then `ajuste` applied, opened on DM->CF.
    void cliente(const QString& ajuste = {})
    {
        // The code 300001 is fixed and the tests call this in a loop, so the table is emptied
        // first. That also drops the adjustment of the previous case.
        exec(QStringLiteral("delete from cliforn"));
        // The two placeholders are contribuinte and estrangeiro, written with the false literal of
        // the engine under test.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, fj, cgc, inscr, estado, razsocial, cep, endereco, num,"
                            " bairro, cidade, telres, contribuinte, estrangeiro) values ('300001','C','J','11222333000181',"
                            "'ISENTO','SP','LIVRARIA','01001-000','RUA A','10','CENTRO','SAO PAULO','(11) 2345-6789',"
                            "%1,%2)")
                 .arg(conn().dialect().vFalse(), conn().dialect().vFalse()));
        // The adjustment is a bare SET list with no WHERE, which works because the table holds one
        // row. An empty one is skipped, as the statement would have nothing to set.
        if (!ajuste.isEmpty())
            exec(QStringLiteral("update cliforn set ") + ajuste);
        // Opening comes after the update so that the dataset holds the adjusted values.
        ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("300001")));
    }
};

TEST_P(CadastroNFTest, ChecaCadastroNFListaOQueFaltaEConfereOTelefone)
{
    // The expected texts are verbatim, including the ", " left behind "Bairro". A CEP of just "-"
    // counts as missing. State EX excuses an empty document and registration, whereas
    // estrangeiro=true inside SP reports both. In the phone, the parentheses and hyphen of the
    // base customer pass, a dot or a letter does not, and 15 digits exceed the limit of 14.
    struct Caso {
        const char* ajuste;
        const char* mensagem; // nullptr: nothing missing
    } casos[] = {
        {"", nullptr},
        {"bairro=''", "Cadastro incompleto (Bairro, ). Corrija antes de prosseguir. "},
        {"cgc=null, estado='', cep='-'",
         "Cadastro incompleto (CNPJ/CPF, CEP, UF). Corrija antes de prosseguir. "},
        {"fj='F', inscr=''", "Cadastro incompleto (IE/RG, ). Corrija antes de prosseguir. "},
        {"fj='F', inscr='', estado='EX', cgc=''", nullptr},
        {"fj='F', inscr='', estrangeiro=true, cgc=''", "Cadastro incompleto (IE/RG, ID Estrangeiro, ). Corrija antes de prosseguir. "},
        {"telres='123456789012345'", "Telefone com mais de 14 dígitos. Corrija antes de prosseguir. "},
        {"telres='11 2345.6789'", "Telefone contém letras ou símbolos. Corrija antes de prosseguir. "},
        {"telres='11 2345 678x'", "Telefone contém letras ou símbolos. Corrija antes de prosseguir. "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        cliente(QString::fromUtf8(c.ajuste));
        nvx::testing::ScopedUi ui;
        // True means something is missing. The call with false comes first and must stay silent
        // while giving the same answer as the one that shows the message.
        EXPECT_EQ(Bib::ChecaCadastroNF(0, false), c.mensagem != nullptr);
        EXPECT_TRUE(ui.texts().isEmpty());
        EXPECT_EQ(Bib::ChecaCadastroNF(0, true), c.mensagem != nullptr);
        EXPECT_EQ(ui.lastText(), c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
    }
    cliente();
    // The customer is complete again, so the message can come from the delivery address alone.
    // Empty text and null both count as missing, and the filled district is not listed.
    exec(QStringLiteral("insert into entrega (nreg, codigo, nume, bairroe, cide, ufe) values (5,'300001','','B','',null)"));
    nvx::testing::ScopedUi ui;
    EXPECT_TRUE(Bib::ChecaCadastroNF(5, true));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Cadastro de Entrega incompleto (Número, Cidade, Estado). Corrija antes de prosseguir. "));
    EXPECT_FALSE(Bib::ChecaCadastroNF(6, true)); // no such delivery address
}

TEST_P(CadastroNFTest, ConsumidorFinalEDadosDaEmpresa)
{
    // With NE the answer is false just for a registered taxpayer that is a company, in the country
    // and not foreign. Each following row changes one of those conditions and flips the answer,
    // while NC gives true throughout.
    struct Caso {
        const char* ajuste;
        bool nfe, nfce;
    } casos[] = {
        {"contribuinte=true, inscr='123'", false, true},
        {"contribuinte=true, inscr='123', fj='F'", true, true},
        {"contribuinte=true, inscr='123', estado='EX'", true, true},
        {"contribuinte=true, inscr='ISENTA'", true, true},
        {"contribuinte=true, inscr='123', estrangeiro=true", true, true},
        {"contribuinte=false, inscr='123'", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        cliente(QString::fromUtf8(c.ajuste));
        EXPECT_EQ(Bib::EhConsumidorFinal(QStringLiteral("NE")), c.nfe);
        EXPECT_EQ(Bib::EhConsumidorFinal(QStringLiteral("NC")), c.nfce);
    }

    nvx::testing::ScopedUi ui;
    EXPECT_TRUE(Bib::FaltaDadosEmpresa()); // no company row
    exec(QStringLiteral("insert into empresa (filial, razsocial, endereco, num, bairro, cep, codmun, estado, cgc, inscr,"
                        " email) values ('001','LIVRARIA','RUA A','1','CENTRO','01001000',3550308,'SP','11222333000181',"
                        "'123','a@b.com')"));
    // Messages of the call without a company row are discarded, so the emptiness check below
    // speaks for the complete company alone.
    ui.clearMessages();
    EXPECT_FALSE(Bib::FaltaDadosEmpresa());
    EXPECT_TRUE(ui.texts().isEmpty());
    // An e-mail made of one blank counts as missing.
    exec(QStringLiteral("update empresa set email=' '"));
    EXPECT_TRUE(Bib::FaltaDadosEmpresa());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Estão faltando dados cadastrais ou email da Empresa\r"
                                            "Entre em Utilitários > Parâmetros Empresa e preencha os dados"));
    // The e-mail is restored so that the null city code is the sole reason for the answer.
    exec(QStringLiteral("update empresa set email='a@b.com', codmun=null"));
    EXPECT_TRUE(Bib::FaltaDadosEmpresa());
}

NVX_INSTANTIATE_DB_TEST(CadastroNFTest);

} // namespace
