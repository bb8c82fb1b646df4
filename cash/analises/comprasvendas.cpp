#include "cash/analises/comprasvendas.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace nvx::cash {

double PercentualCompraVenda(Currency compra, Currency venda)
{
    return positivo(compra) ? (venda.toDouble() / compra.toDouble() - 1) * 100 : 100.0;
}

FragmentoSql ComandoComprasVendas(const CriteriosVendas& criterios, bool compras, bool porEditora, const QString& codigo)
{
    FragmentoSql w =
        FiltroVendas(compras ? TipoFiltroVendas::PvdCompras : TipoFiltroVendas::PvdVendas, criterios).operacoes();
    const QString coluna = porEditora ? QStringLiteral("LV.PUBLISHER") : QStringLiteral("LV.SUPPLIER");
    // One side's sums per product with the product's texts and its group's supplier name.
    w.sql = QStringLiteral("SELECT P.NBOOK, ") + coluna +
            QStringLiteral(", FF.NOME, LV.ISBN1, LV.AUTHOR, LV.TITLE, P.QTDE, P.VENDAS FROM (") +
            SqlSomasPorProduto(w, compras ? "MOVFOR" : "MOVCLI") +
            QStringLiteral(") P INNER JOIN LIVROS LV ON LV.NBOOK = P.NBOOK") +
            (codigo.isEmpty() ? QString() : QStringLiteral(" AND ") + coluna + QStringLiteral(" = :CV_CODIGO")) +
            QStringLiteral(" LEFT JOIN CLIFORN FF ON FF.CODIGO = ") + coluna + QStringLiteral(" AND FF.TIPO = 'F'");
    w.valores.append({QStringLiteral("CV_CODIGO"), codigo});
    return w;
}

std::vector<LinhaCompraVenda> comprasVendas(db::Connection& conn, const CriteriosVendas& criterios, bool porEditora,
                                            const QString& codigo, const PassoCompraVenda& passo)
{
    std::vector<LinhaCompraVenda> linhas;
    QHash<QString, size_t> porProduto;
    LeituraVendas leitura(conn);
    int etapa = 0;
    for (bool compras : {false, true}) {
        ++etapa;
        const FragmentoSql comando = ComandoComprasVendas(criterios, compras, porEditora, codigo);
        QSqlQuery& q = conn.select(comando.sql, comando.valoresPara(comando.sql));
        std::vector<LinhaCompraVenda> lidas;
        while (q.next()) {
            LinhaCompraVenda l;
            l.nbook = q.value(0).toString().trimmed();
            l.grupo = q.value(1).toString().trimmed();
            l.nomeGrupo = q.value(2).toString().trimmed();
            l.isbn = q.value(3).toString().trimmed();
            l.titulo = q.value(4).toString().trimmed() + QStringLiteral(" - ") + q.value(5).toString().trimmed();
            (compras ? l.qtCompra : l.qtVenda) = q.value(6).toInt();
            (compras ? l.vlCompra : l.vlVenda) = Currency::fromDouble(q.value(7).toDouble());
            lidas.push_back(l);
        }
        q.finish();
        const int total = int(lidas.size());
        if (passo)
            passo(etapa, 0, total);
        int feito = 0;
        for (LinhaCompraVenda& l : lidas) {
            const auto it = porProduto.constFind(l.nbook);
            if (it == porProduto.constEnd()) {
                porProduto.insert(l.nbook, linhas.size());
                linhas.push_back(std::move(l));
            } else {
                linhas[*it].qtCompra = l.qtCompra;
                linhas[*it].vlCompra = l.vlCompra;
            }
            if (passo && (++feito % 500 == 0 || feito == total))
                passo(etapa, feito, total);
        }
    }
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaCompraVenda& a, const LinhaCompraVenda& b) {
        return std::tie(a.nomeGrupo, a.titulo, a.nbook) < std::tie(b.nomeGrupo, b.titulo, b.nbook);
    });
    return linhas;
}

} // namespace nvx::cash
