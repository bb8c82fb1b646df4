#include "cash/vendasproduto/vendasproduto.h"

#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

namespace {

Currency dinheiro(const QVariant& v)
{
    return Currency::fromDouble(v.toDouble());
}

QString texto(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

} // namespace

Currency VendasProduto::somaVendas() const
{
    return Soma(linhas, &LinhaVendaProduto::vendas);
}

Currency VendasProduto::somaLista() const
{
    return Soma(linhas, &LinhaVendaProduto::vdLista);
}

int VendasProduto::somaQtde() const
{
    return Soma(linhas, &LinhaVendaProduto::qtde);
}

Currency VendasProduto::vendasDoPeriodo() const
{
    return somaVendas() + outros.value_or(Currency());
}

double VendasProduto::percentualDesconto() const
{
    const Currency lista = somaLista();
    if (lista.raw() == 0)
        return 0;
    return (lista - somaVendas()).toDouble() / lista.toDouble() * 100;
}

QString SqlVendasProduto(const FiltroVendas& filtro, bool ordemTitulo)
{
    const FragmentoSql produto = filtro.produto();
    // The products are summed first, then their publisher, texts and stock joined
    // once; a product missing from LIVROS stays with blank texts unless a product
    // criterion asks for one of its fields.
    QString sql = QStringLiteral(
        "SELECT PROD.NBOOK, LV.PUBLISHER, FF.NOME, LV.ISBN1, LV.TITLE, LV.AUTHOR, LV.EDITION, LV.VOLUME,"
        " ES.DISP, PROD.QTDE, PROD.VDLISTA, PROD.VENDAS FROM"
        " (SELECT MOV.NBOOK, SUM(MOV.PRLISTA*MOV.QTDE) AS VDLISTA, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS,"
        " SUM(MOV.QTDE) AS QTDE FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
                  filtro.ctr().sql +
                  QStringLiteral(
                      " GROUP BY MOV.NBOOK) PROD"
                      " LEFT JOIN LIVROS LV ON PROD.NBOOK = LV.NBOOK"
                      " LEFT JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F'"
                      " LEFT JOIN ESTOQUE ES ON ES.NBOOK = PROD.NBOOK AND ES.FILIAL = :FV_FILIAL");
    if (!produto.vazio())
        sql += QStringLiteral(" WHERE ") + produto.sql;
    sql += ordemTitulo ? QStringLiteral(" ORDER BY COALESCE(FF.NOME, ''), COALESCE(LV.PUBLISHER, ''),"
                                        " COALESCE(LV.TITLE, ''), COALESCE(LV.AUTHOR, ''), PROD.NBOOK")
                       : QStringLiteral(" ORDER BY COALESCE(FF.NOME, ''), COALESCE(LV.PUBLISHER, ''),"
                                        " COALESCE(LV.AUTHOR, ''), COALESCE(LV.TITLE, ''), PROD.NBOOK");
    return sql;
}

FiltroVendas FiltroOutrosValores(const CriteriosVendas& criterios)
{
    CriteriosVendas c;
    c.inicio = criterios.inicio;
    c.fim = criterios.fim;
    c.filial = criterios.filial;
    c.evento = criterios.evento;
    return FiltroVendas(TipoFiltroVendas::VdProdutoVendedor, c);
}

VendasProduto consultaVendasProduto(db::Connection& conn, const CriteriosVendas& criterios, bool ordemTitulo)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdProduto, criterios);
    const QString sql = SqlVendasProduto(filtro, ordemTitulo);
    const FragmentoSql todos = filtro.completo();

    VendasProduto r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, todos.valoresPara(sql));
    while (q.next()) {
        LinhaVendaProduto l;
        l.nbook = texto(q, 0);
        l.editora = texto(q, 1);
        l.nomeEditora = texto(q, 2);
        l.isbn = texto(q, 3);
        l.titulo = texto(q, 4);
        l.autor = texto(q, 5);
        l.edicao = texto(q, 6);
        l.volume = texto(q, 7);
        l.disp = q.value(8).toInt();
        l.qtde = q.value(9).toInt();
        l.vdLista = dinheiro(q.value(10));
        l.vendas = dinheiro(q.value(11));
        r.linhas.push_back(l);
    }
    q.finish();

    // The other amounts belong to the headers, not to a publisher, salesperson or
    // kind of customer: they are only added when none of these narrows the sales.
    if (criterios.editora.trimmed().isEmpty() && criterios.vendedor.trimmed().isEmpty() &&
        criterios.pessoa.isNull() && !r.linhas.empty()) {
        const FragmentoSql w = FiltroOutrosValores(criterios).ctr();
        const QString so = SqlOutrosValores(w);
        r.outros = dinheiro(conn.scalar(so, w.valoresPara(so)));
    }
    return r;
}

QString SqlVendasProdutoVendedor(const FiltroVendas& filtro)
{
    // Summed per product, salesperson and customer first; the texts and names joined
    // once per line. The event and the person filter apply as in the grouping by product.
    const FragmentoSql produto = filtro.produto();
    return QStringLiteral(
               "SELECT LV.PUBLISHER, FF.NOME, LV.ISBN1, P.NBOOK, LV.TITLE, LV.EDITION, P.VENDEDOR, VD.NOME,"
               " P.CLIFORN, CL.NOME, P.QTDE, P.VENDAS FROM"
               " (SELECT MOV.NBOOK, CTR.VENDEDOR, CTR.CLIFORN, SUM(MOV.QTDE) AS QTDE, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS"
               " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
           filtro.ctr().sql +
           QStringLiteral(" GROUP BY MOV.NBOOK, CTR.VENDEDOR, CTR.CLIFORN) P"
                          " INNER JOIN LIVROS LV ON P.NBOOK = LV.NBOOK"
                          " LEFT JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F'"
                          " LEFT JOIN VENDEDOR VD ON VD.CODIGO = P.VENDEDOR"
                          " LEFT JOIN CLIFORN CL ON CL.CODIGO = P.CLIFORN AND CL.TIPO = 'C'") +
           (produto.vazio() ? QString() : QStringLiteral(" WHERE ") + produto.sql) +
           QStringLiteral(" ORDER BY COALESCE(LV.PUBLISHER, ''), COALESCE(LV.TITLE, ''), COALESCE(LV.EDITION, ''),"
                          " P.NBOOK, COALESCE(P.VENDEDOR, ''), COALESCE(P.CLIFORN, '')");
}

std::vector<LinhaVendaProdutoVendedor> consultaVendasProdutoVendedor(db::Connection& conn,
                                                                      const CriteriosVendas& criterios)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdProdutoVendedor, criterios);
    const FragmentoSql w = filtro.completo();
    const QString sql = SqlVendasProdutoVendedor(filtro);
    std::vector<LinhaVendaProdutoVendedor> r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, w.valoresPara(sql));
    while (q.next()) {
        LinhaVendaProdutoVendedor l;
        l.editora = texto(q, 0);
        l.nomeEditora = texto(q, 1);
        l.isbn = texto(q, 2);
        l.nbook = texto(q, 3);
        l.titulo = texto(q, 4);
        l.edicao = texto(q, 5);
        l.vendedor = texto(q, 6);
        l.nomeVendedor = texto(q, 7);
        l.cliente = texto(q, 8);
        l.nomeCliente = texto(q, 9);
        l.qtde = q.value(10).toInt();
        l.vendas = dinheiro(q.value(11));
        r.push_back(l);
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
