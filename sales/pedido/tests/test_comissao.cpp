// The commission rate of one sale item by the salesperson's four rule levels and his
// general rate; overlapping bands. Both engines.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "sales/pedido/comissao.h"
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

// Sets up rules whose bands widen from level to level: product 000011 holds 5 to 20%, publisher up
// to 30, section up to 40, customer up to 100. Raising the discount therefore drops the item from
// one level to the next while everything else stays equal. GERAL has a product rule too, so a zero
// rate for him cannot be blamed on a lack of rules.
class ComissaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // PERFIL is of type 1 and falls back to his general 2%. GERAL is of type 0, and his 3%
        // must not show up as an item rate.
        exec(QStringLiteral("insert into vendedor (codigo, nome, comissao, tpcomissao) values"
                            " ('PERFIL','PERFIL',2,1), ('GERAL','GERAL',3,0)"));
        // Product 000010: two bands holding 10%, so its level gives nothing at 10%.
        exec(QStringLiteral("insert into comprod (vendedor, nbook, descmin, descmax, comissao) values"
                            " ('PERFIL','000010',0,15,9), ('PERFIL','000011',5,20,8), ('GERAL','000010',0,50,7)"));
        // The null lower limit is the point of this row: at a discount of 0 the band up to 12 must
        // still match and give 6.
        exec(QStringLiteral("insert into comprod (vendedor, nbook, descmin, descmax, comissao) values"
                            " ('PERFIL','000012',null,12,6)"));
        exec(QStringLiteral("insert into comeditora (vendedor, editora, descmin, descmax, comissao) values"
                            " ('PERFIL','ED0001',0,30,5)"));
        exec(QStringLiteral("insert into comsecao (vendedor, secao, descmin, descmax, comissao) values"
                            " ('PERFIL','LIT',0,40,4)"));
        exec(QStringLiteral("insert into comcli (vendedor, cliente, descmin, descmax, comissao) values"
                            " ('PERFIL','300001',0,100,1.5)"));
    }
};

TEST_P(ComissaoTest, OPrimeiroNivelComUmaSoFaixaDecide)
{
    // The product level of 000010 gets a second band holding 10%.
    exec(QStringLiteral("update comprod set descmin=5 where vendedor='PERFIL' and nbook='000010'"));
    exec(QStringLiteral("insert into comprod (vendedor, nbook, descmin, descmax, comissao) values ('PERFIL','000013',0,15,9)"));
    struct Caso {
        const char* nome;
        const char* vendedor;
        const char* nbook;
        const char* editora;
        const char* secao;
        const char* cliente;
        // Discount of the item in percent, compared with descmin and descmax.
        double desconto;
        double taxa;
    };
    // Product 000011 traced: 10% lies in 5 to 20 and gives 8; 4% misses it and the publisher gives
    // 5; 35% passes the publisher's 30 and the section gives 4; 60% passes the section's 40 and
    // the customer gives 1.5. With no matching rule the general 2 applies, but an unknown
    // salesperson gets 0.
    const std::vector<Caso> casos{
        {"produto", "PERFIL", "000011", "ED0001", "LIT", "300001", 10, 8},
        {"abaixo da faixa do produto: a editora", "PERFIL", "000011", "ED0001", "LIT", "300001", 4, 5},
        {"desconto mínimo vazio conta como 0", "PERFIL", "000012", "ED0001", "LIT", "300001", 0, 6},
        {"acima da editora: a seção", "PERFIL", "000011", "ED0001", "LIT", "300001", 35, 4},
        {"acima da seção: o cliente", "PERFIL", "000011", "ED0001", "LIT", "300001", 60, 1.5},
        {"nenhuma regra: a comissão geral", "PERFIL", "000099", "ED0009", "XXX", "300009", 10, 2},
        {"tipo 0 não tem taxa por item", "GERAL", "000010", "ED0001", "LIT", "300001", 10, 0},
        {"vendedor desconhecido", "NINGUEM", "000010", "ED0001", "LIT", "300001", 10, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ItemComissao item{QString::fromLatin1(c.vendedor), QString::fromLatin1(c.nbook), QString::fromLatin1(c.editora),
                                QString::fromLatin1(c.secao),    QString::fromLatin1(c.cliente), c.desconto};
        EXPECT_DOUBLE_EQ(ComissaoItem(conn(), item), c.taxa);
    }
}

TEST_P(ComissaoTest, DuasFaixasDoMesmoProdutoDeixamAEditoraDecidir)
{
    exec(QStringLiteral("insert into comprod (vendedor, nbook, descmin, descmax, comissao) values ('PERFIL','000010',8,12,9)"));
    // Moves the band of 000011 onto 000010. Several bands now hold 10%, so the product level is
    // ambiguous and is skipped instead of picking one; the publisher's 5 decides.
    exec(QStringLiteral("update comprod set nbook='000010', descmin=0, descmax=15 where vendedor='PERFIL' and nbook='000011'"));
    // The discount comes from the two prices: (50 - 45) / 50 = 10%.
    const ItemComissao item{QStringLiteral("PERFIL"), QStringLiteral("000010"), QStringLiteral("ED0001"),
                            QStringLiteral("LIT"),    QStringLiteral("300001"), DescontoItem(50, 45)};
    EXPECT_DOUBLE_EQ(item.desconto, 10);
    EXPECT_DOUBLE_EQ(ComissaoItem(conn(), item), 5);
    // 14 to 20 meets the band ending at 15, while 16 to 20 begins beyond it.
    EXPECT_TRUE(FaixaSobreposta(conn(), RegraComissao::Produto, QStringLiteral("PERFIL"), QStringLiteral("000010"), 14, 20));
    EXPECT_FALSE(FaixaSobreposta(conn(), RegraComissao::Produto, QStringLiteral("PERFIL"), QStringLiteral("000010"), 16, 20));
    // The band being changed does not overlap itself.
    EXPECT_FALSE(FaixaSobreposta(conn(), RegraComissao::Secao, QStringLiteral("PERFIL"), QStringLiteral("LIT"), 0, 45, 0, 40));
    // A list price of 0 has no percentage to work out and must give 0, not a division by zero.
    EXPECT_DOUBLE_EQ(DescontoItem(0, 10), 0);
}

NVX_INSTANTIATE_DB_TEST(ComissaoTest);

} // namespace
