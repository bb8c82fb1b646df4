#include "cash/analises/rankingclientes.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <optional>

namespace nvx::cash {

FragmentoSql ComandoRankingClientes(const CriteriosVendas& criterios, const QString& produto, int posicoes)
{
    const FiltroVendas filtro(TipoFiltroVendas::RankingCliente, criterios);
    FragmentoSql c;
    c.valores = filtro.ctr().valores;
    c.valores.append({QStringLiteral("RC_PRODUTO"), produto});
    c.valores.append({QStringLiteral("RC_POSICOES"), posicoes});
    // One line per customer code: two customers of one name stay apart. Summed per
    // code first, the customer's row is read once; the period's sums come beside each
    // row from the same grouping, before the cut.
    c.sql = QStringLiteral("SELECT R.CLIFORN, CF.NOME, CF.CGC, R.QTDE, R.VENDAS,"
                           " SUM(R.VENDAS) OVER () AS TOTVENDAS, SUM(R.QTDE) OVER () AS TOTQTDE FROM"
                           " (SELECT CTR.CLIFORN, SUM(MOV.QTDE) AS QTDE, SUM(MOV.QTDE*MOV.PRUNIT) AS VENDAS"
                           " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
            filtro.ctr().sql + (produto.isEmpty() ? QString() : QStringLiteral(" AND MOV.NBOOK = :RC_PRODUTO")) +
            QStringLiteral(" GROUP BY CTR.CLIFORN) R INNER JOIN CLIFORN CF ON CF.CODIGO = R.CLIFORN AND CF.TIPO = 'C'"
                           " ORDER BY R.VENDAS DESC, R.CLIFORN") +
            (posicoes > 0 ? QStringLiteral(" LIMIT :RC_POSICOES") : QString());
    return c;
}

RankingClientes rankingClientes(db::Connection& conn, const CriteriosVendas& criterios, const QString& produto,
                                int posicoes)
{
    const FragmentoSql comando = ComandoRankingClientes(criterios, produto, posicoes);
    RankingClientes r;
    r.comProduto = !produto.isEmpty();
    // For one product the ranking is a single statement, one snapshot by itself; the
    // other amounts read beside it share the read transaction.
    std::optional<LeituraVendas> leitura;
    if (!r.comProduto)
        leitura.emplace(conn);
    QSqlQuery& q = conn.select(comando.sql, comando.valoresPara(comando.sql));
    while (q.next()) {
        if (r.linhas.empty())
            r.lePeriodo(q, 5);
        LinhaRankingCliente l;
        l.posicao = int(r.linhas.size()) + 1;
        l.cliente = q.value(0).toString().trimmed();
        l.nome = q.value(1).toString().trimmed();
        l.cgc = q.value(2).toString().trimmed();
        l.qtde = q.value(3).toInt();
        l.vendas = Currency::fromDouble(q.value(4).toDouble());
        r.linhas.push_back(l);
    }
    q.finish();
    r.fecha(r.linhas);
    if (!r.linhas.empty() && !r.comProduto) {
        const FragmentoSql ctr = FiltroVendas(TipoFiltroVendas::RankingCliente, criterios).ctr();
        const QString so = SqlOutrosValores(ctr);
        r.outros = Currency::fromDouble(conn.scalar(so, ctr.valoresPara(so)).toDouble());
    }
    return r;
}

} // namespace nvx::cash
