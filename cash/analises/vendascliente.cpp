#include "cash/analises/vendascliente.h"

#include "cash/filtrovendas/filtrovendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

QString SqlVendasCliente(const FragmentoSql& w)
{
    // The freight, IPI and other amounts come with every row, summed once by the engine
    // (the subquery is not correlated): one statement reads the lines and that total from
    // one snapshot, with no transaction of its own around two reads.
    return QStringLiteral("SELECT PROD.NBOOK, LV.PUBLISHER, FF.NOME, LV.ISBN1, LV.TITLE, LV.AUTHOR, LV.EDITION, LV.VOLUME,"
                       " PROD.QTDE, PROD.VDLISTA, PROD.VENDAS, (") +
        SqlOutrosValores(w) + QStringLiteral(") AS OUTROS FROM (") +
        SqlSomasPorProduto(w) +
        QStringLiteral(") PROD INNER JOIN LIVROS LV ON PROD.NBOOK = LV.NBOOK"
                       " LEFT JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F'"
                       " ORDER BY COALESCE(FF.NOME, ''), COALESCE(LV.PUBLISHER, ''), COALESCE(LV.TITLE, ''), PROD.NBOOK");
}

VendasProduto consultaVendasCliente(db::Connection& conn, const CriteriosVendas& criterios)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdCliente, criterios);
    const FragmentoSql w = filtro.ctr();
    const QString sql = SqlVendasCliente(w);
    VendasProduto r;
    QSqlQuery& q = conn.select(sql, w.valoresPara(sql));
    while (q.next()) {
        LinhaVendaProduto l;
        l.nbook = q.value(0).toString().trimmed();
        l.editora = q.value(1).toString().trimmed();
        l.nomeEditora = q.value(2).toString().trimmed();
        l.isbn = q.value(3).toString().trimmed();
        l.titulo = q.value(4).toString().trimmed();
        l.autor = q.value(5).toString().trimmed();
        l.edicao = q.value(6).toString().trimmed();
        l.volume = q.value(7).toString().trimmed();
        l.qtde = q.value(8).toInt();
        l.vdLista = Currency::fromDouble(q.value(9).toDouble());
        l.vendas = Currency::fromDouble(q.value(10).toDouble());
        if (r.linhas.empty())
            r.outros = Currency::fromDouble(q.value(11).toDouble());
        r.linhas.push_back(std::move(l));
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
