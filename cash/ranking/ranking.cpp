#include "cash/ranking/ranking.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

namespace {

double percentual(Currency parte, Currency todo)
{
    return todo.raw() == 0 ? 0.0 : parte.toDouble() / todo.toDouble() * 100;
}

QString texto(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// The sums of the whole period over `de` (a FROM ... WHERE text naming VENDAS and QTDE
// per row), and the other amounts of its headers.
void totais(db::Connection& conn, Ranking& r, const QString& de, const FragmentoSql& w, TipoFiltroVendas tipoOutros,
            const CriteriosVendas& criterios)
{
    const QString s = QStringLiteral("SELECT COALESCE(SUM(VENDAS), 0), COALESCE(SUM(QTDE), 0) FROM (") + de +
                      QStringLiteral(") TOTAIS");
    QSqlQuery& q = conn.select(s, w.valoresPara(s));
    if (q.next()) {
        r.totalPeriodo = Currency::fromDouble(q.value(0).toDouble());
        r.qtdePeriodo = q.value(1).toInt();
    }
    q.finish();

    CriteriosVendas c;
    c.inicio = criterios.inicio;
    c.fim = criterios.fim;
    c.filial = criterios.filial;
    c.evento = criterios.evento;
    c.pessoa = criterios.pessoa;
    const FragmentoSql o = FiltroVendas(tipoOutros, c).ctr();
    const QString so = QStringLiteral("SELECT COALESCE(SUM(VLOUTROS), 0) + COALESCE(SUM(VLIPI), 0) +"
                                      " COALESCE(SUM(VLFRETE), 0) FROM CTR WHERE ") +
                       o.sql;
    r.outros = Currency::fromDouble(conn.scalar(so, o.valoresPara(so)).toDouble());
}

void fecha(Ranking& r)
{
    for (auto& l : r.linhas) {
        l.percentual = percentual(l.vendas, r.totalPeriodo);
        r.totalRanking += l.vendas;
        r.qtdeRanking += l.qtde;
    }
}

QString limite(int posicoes)
{
    return posicoes > 0 ? QStringLiteral(" LIMIT :RK_POSICOES") : QString();
}

QVariantList valores(const FragmentoSql& w, const QString& sql, int posicoes)
{
    FragmentoSql f = w;
    f.valores.append({QStringLiteral("RK_POSICOES"), posicoes});
    return f.valoresPara(sql);
}

} // namespace

double Ranking::percentualRanking() const
{
    return percentual(totalRanking, totalPeriodo);
}

Ranking rankingProdutos(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes)
{
    const FragmentoSql w = FiltroVendas(TipoFiltroVendas::RankingProduto, criterios).completo();
    const QString porProduto = QStringLiteral(
        "SELECT MOV.NBOOK, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS, SUM(MOV.QTDE) AS QTDE"
        " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED INNER JOIN LIVROS LV ON LV.NBOOK = MOV.NBOOK"
        " WHERE ") + w.sql + QStringLiteral(" GROUP BY MOV.NBOOK");
    const QString sql =
        QStringLiteral("SELECT RK.NBOOK, LV.ISBN1, LV.AUTHOR, LV.TITLE, LV.EDITION, LV.PUBLISHER, FF.SHORTN, ES.DISP,"
                       " RK.QTDE, RK.VENDAS FROM (") +
        porProduto +
        QStringLiteral(") RK INNER JOIN LIVROS LV ON LV.NBOOK = RK.NBOOK"
                       " LEFT JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'"
                       " LEFT JOIN ESTOQUE ES ON ES.NBOOK = RK.NBOOK AND ES.FILIAL = :FV_FILIAL ORDER BY ") +
        (ordem == OrdemRanking::Valor ? QStringLiteral("RK.VENDAS DESC") : QStringLiteral("RK.QTDE DESC")) +
        QStringLiteral(", RK.NBOOK") + limite(posicoes);

    Ranking r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, valores(w, sql, posicoes));
    while (q.next()) {
        LinhaRanking l;
        l.posicao = int(r.linhas.size()) + 1;
        l.codigo = texto(q, 0);
        l.isbn = texto(q, 1);
        l.autor = texto(q, 2);
        l.titulo = texto(q, 3);
        l.edicao = texto(q, 4);
        l.editora = texto(q, 5);
        l.nomeEditora = texto(q, 6);
        l.disp = q.value(7).toInt();
        l.qtde = q.value(8).toInt();
        l.vendas = Currency::fromDouble(q.value(9).toDouble());
        r.linhas.push_back(l);
    }
    q.finish();
    totais(conn, r, porProduto, w, TipoFiltroVendas::RankingProduto, criterios);
    fecha(r);
    return r;
}

Ranking rankingEditoras(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes)
{
    const FragmentoSql w = FiltroVendas(TipoFiltroVendas::RankingEditora, criterios).completo();
    const QString porEditora = QStringLiteral(
        "SELECT LV.PUBLISHER, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS, SUM(MOV.QTDE) AS QTDE"
        " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED INNER JOIN LIVROS LV ON LV.NBOOK = MOV.NBOOK"
        " WHERE ") + w.sql + QStringLiteral(" GROUP BY LV.PUBLISHER");
    const QString sql =
        QStringLiteral("SELECT RK.PUBLISHER, FF.NOME, RK.QTDE, RK.VENDAS FROM (") + porEditora +
        QStringLiteral(") RK LEFT JOIN CLIFORN FF ON FF.CODIGO = RK.PUBLISHER AND FF.TIPO = 'F' ORDER BY ") +
        (ordem == OrdemRanking::Valor ? QStringLiteral("RK.VENDAS DESC") : QStringLiteral("RK.QTDE DESC")) +
        QStringLiteral(", COALESCE(RK.PUBLISHER, '')") + limite(posicoes);

    Ranking r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, valores(w, sql, posicoes));
    while (q.next()) {
        LinhaRanking l;
        l.posicao = int(r.linhas.size()) + 1;
        l.codigo = l.editora = texto(q, 0);
        l.nomeEditora = texto(q, 1);
        l.qtde = q.value(2).toInt();
        l.vendas = Currency::fromDouble(q.value(3).toDouble());
        r.linhas.push_back(l);
    }
    q.finish();
    totais(conn, r, porEditora, w, TipoFiltroVendas::RankingEditoraOutros, criterios);
    fecha(r);
    return r;
}

} // namespace nvx::cash
