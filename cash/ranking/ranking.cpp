#include "cash/ranking/ranking.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

namespace {

QString texto(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// The sums per product of the headers `ctr` selects.
QString porProduto(const FragmentoSql& ctr)
{
    return QStringLiteral("SELECT MOV.NBOOK, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS, SUM(MOV.QTDE) AS QTDE"
                          " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
           ctr.sql + QStringLiteral(" GROUP BY MOV.NBOOK");
}

// The products of the registry among those sums, narrowed by the product criteria.
QString doCadastro(const FiltroVendas& filtro, const QString& colunas, const QString& depois)
{
    const FragmentoSql produto = filtro.produto();
    return QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM (") + porProduto(filtro.ctr()) +
           QStringLiteral(") P INNER JOIN LIVROS LV ON LV.NBOOK = P.NBOOK") +
           (produto.vazio() ? QString() : QStringLiteral(" WHERE ") + produto.sql) + depois;
}

// Equal sums always come out in the order of their code.
QString ordenacao(const QString& tabela, const QString& chave, OrdemRanking ordem)
{
    return tabela + (ordem == OrdemRanking::Valor ? QStringLiteral(".VENDAS DESC, ") : QStringLiteral(".QTDE DESC, ")) +
           QStringLiteral("COALESCE(%1.%2, '')").arg(tabela, chave);
}

// The rows in ranking order with the sums of all of them beside each (the shares'
// divisor, whatever the positions shown), then the first `posicoes`: one pass.
QString classifica(const QString& linhas, const QString& chave, OrdemRanking ordem, int posicoes)
{
    return QStringLiteral("SELECT R.*, SUM(R.VENDAS) OVER () AS TOTVENDAS, SUM(R.QTDE) OVER () AS TOTQTDE FROM (") +
           linhas + QStringLiteral(") R ORDER BY ") + ordenacao(QStringLiteral("R"), chave, ordem) +
           (posicoes > 0 ? QStringLiteral(" LIMIT :RK_POSICOES") : QString());
}

// The other amounts of the period's headers.
Currency outros(db::Connection& conn, TipoFiltroVendas tipoOutros, const CriteriosVendas& criterios)
{
    CriteriosVendas c;
    c.inicio = criterios.inicio;
    c.fim = criterios.fim;
    c.filial = criterios.filial;
    c.evento = criterios.evento;
    c.pessoa = criterios.pessoa;
    const FragmentoSql o = FiltroVendas(tipoOutros, c).ctr();
    const QString so = SqlOutrosValores(o);
    return Currency::fromDouble(conn.scalar(so, o.valoresPara(so)).toDouble());
}

} // namespace

QString SqlRankingProdutos(const FiltroVendas& filtro, OrdemRanking ordem, int posicoes)
{
    const QString linhas =
        doCadastro(filtro, QStringLiteral("P.NBOOK, P.VENDAS, P.QTDE"), QString());
    return QStringLiteral("SELECT RK.NBOOK, LV.ISBN1, LV.AUTHOR, LV.TITLE, LV.EDITION, LV.PUBLISHER, FF.SHORTN, ES.DISP,"
                          " RK.QTDE, RK.VENDAS, RK.TOTVENDAS, RK.TOTQTDE FROM (") +
           classifica(linhas, QStringLiteral("NBOOK"), ordem, posicoes) +
           QStringLiteral(") RK INNER JOIN LIVROS LV ON LV.NBOOK = RK.NBOOK"
                          " LEFT JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'"
                          " LEFT JOIN ESTOQUE ES ON ES.NBOOK = RK.NBOOK AND ES.FILIAL = :FV_FILIAL ORDER BY ") +
           ordenacao(QStringLiteral("RK"), QStringLiteral("NBOOK"), ordem);
}

QString SqlRankingEditoras(const FiltroVendas& filtro, OrdemRanking ordem, int posicoes)
{
    // Per publisher over the per-product sums.
    const QString linhas = doCadastro(filtro, QStringLiteral("LV.PUBLISHER, SUM(P.VENDAS) AS VENDAS, SUM(P.QTDE) AS QTDE"),
                                      QStringLiteral(" GROUP BY LV.PUBLISHER"));
    return QStringLiteral("SELECT RK.PUBLISHER, FF.NOME, RK.QTDE, RK.VENDAS, RK.TOTVENDAS, RK.TOTQTDE FROM (") +
           classifica(linhas, QStringLiteral("PUBLISHER"), ordem, posicoes) +
           QStringLiteral(") RK LEFT JOIN CLIFORN FF ON FF.CODIGO = RK.PUBLISHER AND FF.TIPO = 'F' ORDER BY ") +
           ordenacao(QStringLiteral("RK"), QStringLiteral("PUBLISHER"), ordem);
}

QVariantList ValoresRanking(const FiltroVendas& filtro, const QString& sql, int posicoes)
{
    FragmentoSql f = filtro.completo();
    f.valores.append({QStringLiteral("RK_POSICOES"), posicoes});
    return f.valoresPara(sql);
}

Ranking rankingProdutos(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes)
{
    const FiltroVendas filtro(TipoFiltroVendas::RankingProduto, criterios);
    const QString sql = SqlRankingProdutos(filtro, ordem, posicoes);
    Ranking r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, ValoresRanking(filtro, sql, posicoes));
    while (q.next()) {
        if (r.linhas.empty())
            r.lePeriodo(q, 10);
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
    r.outros = outros(conn, TipoFiltroVendas::RankingProduto, criterios);
    r.fecha(r.linhas);
    return r;
}

Ranking rankingEditoras(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes)
{
    const FiltroVendas filtro(TipoFiltroVendas::RankingEditora, criterios);
    const QString sql = SqlRankingEditoras(filtro, ordem, posicoes);
    Ranking r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, ValoresRanking(filtro, sql, posicoes));
    while (q.next()) {
        if (r.linhas.empty())
            r.lePeriodo(q, 4);
        LinhaRanking l;
        l.posicao = int(r.linhas.size()) + 1;
        l.codigo = l.editora = texto(q, 0);
        l.nomeEditora = texto(q, 1);
        l.qtde = q.value(2).toInt();
        l.vendas = Currency::fromDouble(q.value(3).toDouble());
        r.linhas.push_back(l);
    }
    q.finish();
    r.outros = outros(conn, TipoFiltroVendas::RankingEditoraOutros, criterios);
    r.fecha(r.linhas);
    return r;
}

} // namespace nvx::cash
