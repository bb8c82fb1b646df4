#include "cash/analises/vendascliente.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

VendasProduto consultaVendasCliente(db::Connection& conn, const CriteriosVendas& criterios)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdCliente, criterios);
    const FragmentoSql w = filtro.ctr();
    const QString sql =
        QStringLiteral("SELECT PROD.NBOOK, LV.PUBLISHER, FF.NOME, LV.ISBN1, LV.TITLE, LV.AUTHOR, LV.EDITION, LV.VOLUME,"
                       " PROD.QTDE, PROD.VDLISTA, PROD.VENDAS FROM (") +
        SqlSomasPorProduto(w) +
        QStringLiteral(") PROD INNER JOIN LIVROS LV ON PROD.NBOOK = LV.NBOOK"
                       " LEFT JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F'"
                       " ORDER BY COALESCE(FF.NOME, ''), COALESCE(LV.PUBLISHER, ''), COALESCE(LV.TITLE, ''), PROD.NBOOK");
    VendasProduto r;
    LeituraVendas leitura(conn);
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
        r.linhas.push_back(l);
    }
    q.finish();
    if (!r.linhas.empty()) {
        const QString so = SqlOutrosValores(w);
        r.outros = Currency::fromDouble(conn.scalar(so, w.valoresPara(so)).toDouble());
    }
    return r;
}

} // namespace nvx::cash
