/*
 * Sets what was bought of each product against what was sold. comprasVendas sums the two sides
 * separately, merges them in memory by product code and then reads the texts of the products
 * found, while ComandoComprasVendas gives one side alone as a single statement. Both build their
 * outer SELECT with SqlProdutosCompraVenda, so the group column, the name join and the optional
 * filter stay the same in the two paths.
 */
#include "cash/analises/comprasvendas.h"

#include "cash/filtrovendas/somasitens.h"
#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <algorithm>
#include <tuple>

namespace nvx::cash {

// Purchases of 80.00 and sales of 100.00 give (100 / 80 - 1) * 100 = 25; sales of 60.00 give -25.
// Purchases of zero take the fixed 100 and so avoid the division, even when the sales are zero
// too.
double PercentualCompraVenda(Currency compra, Currency venda)
{
    return positivo(compra) ? (venda.toDouble() / compra.toDouble() - 1) * 100 : 100.0;
}

namespace {

// The product's texts and its group's supplier name per product of `fonte` (whose
// product code is `chave`), with `somas` after them, of one group when `codigo` is
// given.
QString SqlProdutosCompraVenda(const QString& fonte, const QString& chave, const QString& somas, bool porEditora,
                               const QString& codigo)
{
    const QString coluna = porEditora ? QStringLiteral("LV.PUBLISHER") : QStringLiteral("LV.SUPPLIER");
    // The group filter sits in the inner join, so products of other groups drop out. The
    // supplier's name comes by a left join, so a product whose group code has no 'F' row stays,
    // with a null name.
    return QStringLiteral("SELECT ") + chave + QStringLiteral(", ") + coluna +
           QStringLiteral(", FF.NOME, LV.ISBN1, LV.AUTHOR, LV.TITLE") + somas + QStringLiteral(" FROM ") + fonte +
           QStringLiteral(" INNER JOIN LIVROS LV ON LV.NBOOK = ") + chave +
           (codigo.isEmpty() ? QString() : QStringLiteral(" AND ") + coluna + QStringLiteral(" = :CV_CODIGO")) +
           QStringLiteral(" LEFT JOIN CLIFORN FF ON FF.CODIGO = ") + coluna + QStringLiteral(" AND FF.TIPO = 'F'");
}

} // namespace

FragmentoSql ComandoComprasVendas(const CriteriosVendas& criterios, bool compras, bool porEditora, const QString& codigo)
{
    FragmentoSql w =
        FiltroVendas(compras ? TipoFiltroVendas::PvdCompras : TipoFiltroVendas::PvdVendas, criterios).operacoes();
    w.sql = SqlProdutosCompraVenda(QStringLiteral("(") + SqlSomasPorProduto(w, compras ? "MOVFOR" : "MOVCLI") +
                                       QStringLiteral(") P"),
                                   QStringLiteral("P.NBOOK"), QStringLiteral(", P.QTDE, P.VENDAS"), porEditora, codigo);
    // Added even when `codigo` is empty and the statement has no :CV_CODIGO; comprasVendas does
    // likewise and picks its values with valoresPara on the finished text.
    w.valores.append({QStringLiteral("CV_CODIGO"), codigo});
    return w;
}

std::vector<LinhaCompraVenda> comprasVendas(db::Connection& conn, const CriteriosVendas& criterios, bool porEditora,
                                            const QString& codigo, const PassoCompraVenda& passo)
{
    // The callback is empty by default, and calling an empty std::function throws.
    const auto mostra = [&passo](int etapa, int feito, int total) {
        if (passo)
            passo(etapa, feito, total);
    };
    // Declared ahead of the first sum and alive until the return, so both sums and the reading of
    // the texts happen within it.
    LeituraVendas leitura(conn);
    // Each side summed per product (each step shown with its products), then the
    // texts of every product of either side read once, closing the second step.
    const SomasPorChave vendas = SomaItensPorChave(
        conn, FiltroVendas(TipoFiltroVendas::PvdVendas, criterios).operacoes(), QStringLiteral("MOV.NBOOK"), "MOVCLI");
    mostra(1, 0, vendas.tamanho());
    mostra(1, vendas.tamanho(), vendas.tamanho());
    const SomasPorChave compras = SomaItensPorChave(
        conn, FiltroVendas(TipoFiltroVendas::PvdCompras, criterios).operacoes(), QStringLiteral("MOV.NBOOK"), "MOVFOR");
    mostra(2, 0, compras.tamanho());
    // Sales of A and B with purchases of B and C give A, B, C: a code found on both sides goes
    // into the key list once.
    QStringList produtos = vendas.chaves();
    for (const QString& p : compras.chaves())
        if (vendas.indice(p) < 0)
            produtos << p;

    std::vector<LinhaCompraVenda> linhas;
    linhas.reserve(size_t(produtos.size()));
    FragmentoSql w;
    w.sql = SqlProdutosCompraVenda(FonteChaves(conn.dialect()), QStringLiteral("J.CHAVE"), QString(), porEditora, codigo);
    w.valores = {{QStringLiteral("CHAVES"), ValorChaves(produtos)}, {QStringLiteral("CV_CODIGO"), codigo}};
    if (!produtos.isEmpty())
        db::readForward(conn, w.sql, w.valoresPara(w.sql), [&](const db::ForwardRow& r) {
            LinhaCompraVenda l;
            l.nbook = r.text(0);
            l.grupo = r.text(1).trimmed();
            l.nomeGrupo = r.text(2).trimmed();
            l.isbn = r.text(3).trimmed();
            l.titulo = r.text(4).trimmed() + QStringLiteral(" - ") + r.text(5).trimmed();
            // The lookups use the code as it was read, and it is trimmed only after both, because
            // the sums are keyed by the untrimmed code. A product missing from one side keeps that
            // side's zeros.
            if (const int v = vendas.indice(l.nbook); v >= 0) {
                l.qtVenda = int(vendas.soma(v).qtde);
                l.vlVenda = vendas.soma(v).vendas;
            }
            if (const int c = compras.indice(l.nbook); c >= 0) {
                l.qtCompra = int(compras.soma(c).qtde);
                l.vlCompra = compras.soma(c).vendas;
            }
            l.nbook = l.nbook.trimmed();
            linhas.push_back(std::move(l));
        });
    mostra(2, compras.tamanho(), compras.tamanho());
    // The statement has no ORDER BY, so the order is made here. Lines without a group name come
    // first, as an empty string sorts before the others.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaCompraVenda& a, const LinhaCompraVenda& b) {
        return std::tie(a.nomeGrupo, a.titulo, a.nbook) < std::tie(b.nomeGrupo, b.titulo, b.nbook);
    });
    return linhas;
}

} // namespace nvx::cash
