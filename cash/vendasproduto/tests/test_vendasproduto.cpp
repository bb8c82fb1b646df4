#include "cash/filtrovendas/tests/muitosprodutosteste.h"
#include "cash/vendasproduto/tests/vendasprodutoteste.h"
#include "cash/vendasproduto/vendasproduto.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

using namespace nvx::cash;
using nvx::Currency;

class VendasProdutoTest : public nvx::cash::teste::VendasProdutoTeste {
protected:
    static QStringList produtos(const VendasProduto& v)
    {
        QStringList r;
        for (const auto& l : v.linhas)
            r << l.nbook;
        return r;
    }
};

TEST_P(VendasProdutoTest, PorProdutoSomaAsVendasDaFilialComOsOutrosValores)
{
    const VendasProduto v = consultaVendasProduto(conn(), dia(), false);
    // Blank publisher name first, then ATICA by author (ALVES, XAVIER), then BRASILIENSE.
    EXPECT_EQ(produtos(v), (QStringList{"999999", "000001", "000002", "000003"}));
    const LinhaVendaProduto& zebra = v.linhas[1];
    EXPECT_EQ(zebra.nomeEditora, QStringLiteral("ATICA"));
    EXPECT_EQ(zebra.qtde, 3);
    EXPECT_EQ(zebra.vdLista, Currency::fromUnits(150));
    EXPECT_EQ(zebra.vendas, Currency::fromUnits(125));
    EXPECT_EQ(zebra.disp, 7); // this branch's stock, not the other's
    EXPECT_TRUE(v.linhas[0].titulo.isEmpty());
    EXPECT_EQ(v.somaVendas(), Currency::fromUnits(182));
    ASSERT_TRUE(v.outros.has_value());
    EXPECT_EQ(*v.outros, Currency::fromDouble(6.65));
    EXPECT_EQ(v.vendasDoPeriodo(), Currency::fromDouble(188.65));
    EXPECT_NEAR(v.percentualDesconto(), (210.0 - 182.0) / 210.0 * 100, 1e-9);

    // Title before author when the company orders by title.
    EXPECT_EQ(produtos(consultaVendasProduto(conn(), dia(), true)),
              (QStringList{"999999", "000002", "000001", "000003"}));
}

TEST_P(VendasProdutoTest, CriteriosQueTiramOsOutrosValores)
{
    struct Caso {
        const char* nome;
        std::function<void(CriteriosVendas&)> define;
        QStringList esperado;
        bool comOutros;
    };
    const Caso casos[] = {
        {"editora", [](CriteriosVendas& c) { c.editora = QStringLiteral("ED0001"); }, {"000001", "000002"}, false},
        {"vendedor", [](CriteriosVendas& c) { c.vendedor = QStringLiteral("V2"); }, {"999999", "000001", "000003"}, false},
        {"pessoa física", [](CriteriosVendas& c) { c.pessoa = QLatin1Char('F'); }, {"000001", "000002"}, false},
        // Missing products drop out under the promotion, the other amounts stay.
        {"promoção", [](CriteriosVendas& c) { c.promocao = true; }, {"000001"}, true},
        {"evento", [](CriteriosVendas& c) { c.evento = QStringLiteral("EV1"); }, {"999999", "000001", "000003"}, true},
    };
    for (const Caso& k : casos) {
        CriteriosVendas c = dia();
        k.define(c);
        const VendasProduto v = consultaVendasProduto(conn(), c, false);
        EXPECT_EQ(produtos(v), k.esperado) << k.nome;
        EXPECT_EQ(v.outros.has_value(), k.comOutros) << k.nome;
        if (!k.comOutros)
            EXPECT_EQ(v.vendasDoPeriodo(), v.somaVendas()) << k.nome;
    }
    CriteriosVendas ev = dia();
    ev.evento = QStringLiteral("EV1");
    EXPECT_EQ(*consultaVendasProduto(conn(), ev, false).outros, Currency::fromDouble(0.05));
}

TEST_P(VendasProdutoTest, DescontoSemValorDeListaEZero)
{
    CriteriosVendas c = dia();
    c.vendedor = QStringLiteral("V2");
    c.editora = QStringLiteral("ZZZZZZ");
    EXPECT_TRUE(consultaVendasProduto(conn(), c, false).linhas.empty());
    exec(QStringLiteral("update movcli set prlista = 0"));
    EXPECT_EQ(consultaVendasProduto(conn(), dia(), false).percentualDesconto(), 0.0);
}

TEST_P(VendasProdutoTest, PorProdutoEVendedorAplicaEventoEPessoa)
{
    const auto todas = consultaVendasProdutoVendedor(conn(), dia());
    ASSERT_EQ(todas.size(), 4u); // the product missing from the registry is left out
    EXPECT_EQ(todas[0].nbook, QStringLiteral("000002"));
    EXPECT_EQ(todas[1].nbook, QStringLiteral("000001"));
    EXPECT_EQ(todas[1].nomeVendedor, QStringLiteral("VERA"));
    EXPECT_EQ(todas[1].nomeCliente, QStringLiteral("ANA"));
    EXPECT_EQ(todas[1].vendas, Currency::fromUnits(80));
    EXPECT_EQ(todas[2].vendedor, QStringLiteral("V2"));
    EXPECT_EQ(todas[3].nomeEditora, QStringLiteral("BRASILIENSE"));

    CriteriosVendas ev = dia();
    ev.evento = QStringLiteral("EV1");
    const auto doEvento = consultaVendasProdutoVendedor(conn(), ev);
    ASSERT_EQ(doEvento.size(), 2u);
    for (const auto& l : doEvento)
        EXPECT_EQ(l.cliente, QStringLiteral("C2"));

    CriteriosVendas pf = dia();
    pf.pessoa = QLatin1Char('F');
    for (const auto& l : consultaVendasProdutoVendedor(conn(), pf))
        EXPECT_EQ(l.cliente, QStringLiteral("C1"));
}

NVX_INSTANTIATE_DB_TEST(VendasProdutoTest);

} // namespace

namespace {

using namespace nvx::cash;

class VendasProdutoMuitosTest : public nvx::cash::teste::MuitosProdutosTeste {};

// Each line as text, the code without case (the engine may keep either spelling of
// a code it groups without case).
QStringList comoTexto(const std::vector<LinhaVendaProduto>& linhas)
{
    QStringList r;
    for (const auto& l : linhas)
        r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                 .arg(l.nbook.toUpper(), l.editora, l.nomeEditora, l.isbn, l.titulo + l.autor + l.edicao + l.volume)
                 .arg(l.disp)
                 .arg(l.qtde)
                 .arg(l.vdLista.raw())
                 .arg(l.vendas.raw());
    return r;
}

TEST_P(VendasProdutoMuitosTest, SomadasNoProgramaComoNoComando)
{
    const std::vector<CriteriosVendas> todos = casos();
    for (const CriteriosVendas& c : todos) {
        for (bool ordemTitulo : {false, true}) {
            const FiltroVendas filtro(TipoFiltroVendas::VdProduto, c);
            const std::vector<LinhaVendaProduto> doComando = LinhasDoComando(conn(), filtro, ordemTitulo);
            const VendasProduto v = consultaVendasProduto(conn(), c, ordemTitulo);
            if (&c == &todos.front()) {
                ASSERT_GT(doComando.size(), 500u); // more products than one read by codes takes
            }
            EXPECT_EQ(comoTexto(v.linhas).join(QLatin1Char('\n')).toStdString(),
                      comoTexto(doComando).join(QLatin1Char('\n')).toStdString());
        }
    }
}

NVX_INSTANTIATE_DB_TEST(VendasProdutoMuitosTest);

} // namespace
