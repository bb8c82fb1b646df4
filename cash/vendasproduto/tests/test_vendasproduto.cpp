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

namespace {

using namespace nvx::cash;

// The many products, with salespeople and customers to sort and name: codes in
// either case (a customer code in lower case, a salesperson code ordered "V10" before
// "V2"), a salesperson and a customer missing from their registries, headers without
// salesperson or customer, titles and editions in mixed case with accents, two
// products alike but for their codes, a product without a title, and headers of an
// event; the same product, salesperson and customer on orders far apart, so that
// their items fall into different parts of the read.
class VendasVendedorMuitosTest : public nvx::cash::teste::MuitosProdutosTeste {
protected:
    void SetUp() override
    {
        MuitosProdutosTeste::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values"
                            " ('c3', 'C', 'Érica', 'J'), ('C4', 'C', 'bruno', 'F')"));
        exec(QStringLiteral("insert into vendedor (codigo, nome) values ('v3', 'Vânia'), ('V10', 'DÉCIO')"));
        exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, edition, statcd) values"
                            " ('x00001', 'ED1', '97801', 'Ábaco', 'ª', 'P'), ('Y00001', 'ED1', '97802', 'Ábaco', 'ª', null),"
                            " ('A00002', 'ED1', '97803', 'abaco', null, null), ('A00003', 'ED1', '97804', 'ábaco', '2ª', 'P'),"
                            " ('A00004', 'ED2', '97805', 'Zebra', 'b', null), ('A00005', 'ED2', '97806', null, null, null),"
                            " ('A00006', null, '97807', 'Ótica', '', null)"));
        const char* vendedores[] = {"v3", "V10", nullptr, "V9", "V1", "V2"};
        const char* clientes[] = {"c3", nullptr, "C9", "C4", "C1", "C2"};
        const char* produtos[] = {"x00001", "Y00001", "A00002", "a00003", "A00004", "A00005", "A00006", "000007"};
        for (int n = 241; n <= 300; ++n) {
            const char* v = vendedores[n % 6];
            const char* c = clientes[(n / 6) % 6];
            exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, vendedor, cgr, dtped) values"
                                " (?, '2', '', '001', ?, ?, ?, ?)"),
                 {n, c ? QVariant(QString::fromLatin1(c)) : QVariant(), v ? QVariant(QString::fromLatin1(v)) : QVariant(),
                  n % 4 ? QString() : QStringLiteral("EV1"), QDateTime(kInicio.addDays(n % 30), QTime(10, 0))});
            for (int k = 0; k < 3; ++k)
                item(n, QString::fromLatin1(produtos[(n + k) % 8]), 1 + k, 20, 12.35 + k);
        }
        // Orders 1 and 241 of the first part, 300 of the last, with the same product,
        // salesperson and customer.
        exec(QStringLiteral("update ctr set vendedor = 'V1', cliforn = 'C1' where nped in (241, 300)"));
        item(1, QStringLiteral("A00002"), 2, 20, 11.1);
        item(241, QStringLiteral("A00002"), 3, 20, 11.1);
        item(300, QStringLiteral("A00002"), 4, 20, 11.1);
    }
};

QStringList comoTexto(const std::vector<LinhaVendaProdutoVendedor>& linhas)
{
    QStringList r;
    for (const auto& l : linhas)
        r << QStringList{l.editora,  l.nomeEditora, l.isbn,         l.nbook,   l.titulo,
                         l.edicao,   l.vendedor,    l.nomeVendedor, l.cliente, l.nomeCliente}
                     .join(QLatin1Char('|')) +
                 QStringLiteral("|%1|%2").arg(l.qtde).arg(l.vendas.raw());
    return r;
}

TEST_P(VendasVendedorMuitosTest, SomadasNoProgramaComoNoComando)
{
    std::vector<CriteriosVendas> todos = casos();
    todos.push_back(periodo());
    todos.back().evento = QStringLiteral("EV1");
    todos.push_back(periodo());
    todos.back().vendedor = QStringLiteral("v3");
    // The program sorts as SQLite's statement does (BINARY texts); on PostgreSQL, whose
    // statement orders by the server's collation, the same lines in another order.
    const bool naOrdem = conn().backend() == nvx::db::Backend::SQLite;
    const auto texto = [naOrdem](const std::vector<LinhaVendaProdutoVendedor>& linhas) {
        QStringList t = comoTexto(linhas);
        if (!naOrdem)
            t.sort();
        return t.join(QLatin1Char('\n')).toStdString();
    };
    for (const CriteriosVendas& c : todos) {
        const FiltroVendas filtro(TipoFiltroVendas::VdProdutoVendedor, c);
        const std::vector<LinhaVendaProdutoVendedor> linhas = LinhasVendedorDoComando(conn(), filtro);
        const std::string doComando = texto(linhas);
        if (&c == &todos.front()) {
            ASSERT_GT(linhas.size(), 1500u); // more codes than one read by codes takes
            ASSERT_NE(doComando.find("|A00002|abaco||V1|VERA|C1|ANA|14|"), std::string::npos);
        }
        for (int partes : {1, 3, 7})
            EXPECT_EQ(texto(LinhasVendedorNoPrograma(conn(), filtro, partes)), doComando) << partes;
        EXPECT_EQ(comoTexto(consultaVendasProdutoVendedor(conn(), c)), comoTexto(linhas));
    }
}

NVX_INSTANTIATE_DB_TEST(VendasVendedorMuitosTest);

} // namespace
