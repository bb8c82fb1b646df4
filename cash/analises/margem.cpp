#include "cash/analises/margem.h"

#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somas.h"
#include "core/bib/bib_formato.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

int Margem::somaQtde() const
{
    return Soma(linhas, &LinhaMargem::qtde);
}

Currency Margem::somaCusto() const
{
    return Soma(linhas, &LinhaMargem::custo);
}

Currency Margem::somaVendas() const
{
    return Soma(linhas, &LinhaMargem::vendas);
}

Currency Margem::vendasDoPeriodo() const
{
    return somaVendas() + outros.value_or(Currency());
}

QString SqlMargem(const FiltroVendas& filtro, bool resumo, bool ordemTitulo)
{
    // The items summed per product first: the cost of those that carry one, and the
    // quantity of those that do not, which the product's cost (or 60 % of its list
    // price) then prices once per product. Nothing is written back.
    const FragmentoSql produto = filtro.produto();
    const QString porProduto =
        QStringLiteral("SELECT LV.PUBLISHER, IT.NBOOK, IT.QTDE, IT.VENDAS, IT.CUSTOITEM + IT.QTSEMCUSTO *"
                       " (CASE WHEN LV.PRCUSTO > 0 THEN LV.PRCUSTO ELSE COALESCE(LV.LIST, 0) * 0.6 END) AS CUSTO FROM"
                       " (SELECT MOV.NBOOK, SUM(MOV.QTDE) AS QTDE, SUM(MOV.PRUNIT * MOV.QTDE) AS VENDAS,"
                       " SUM(CASE WHEN MOV.PRCUSTO > 0 THEN MOV.PRCUSTO * MOV.QTDE ELSE 0 END) AS CUSTOITEM,"
                       " SUM(CASE WHEN MOV.PRCUSTO > 0 THEN 0 ELSE MOV.QTDE END) AS QTSEMCUSTO"
                       " FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED WHERE ") +
        filtro.ctr().sql +
        QStringLiteral(" GROUP BY MOV.NBOOK) IT INNER JOIN LIVROS LV ON LV.NBOOK = IT.NBOOK") +
        (produto.vazio() ? QString() : QStringLiteral(" WHERE ") + produto.sql);
    if (resumo)
        return QStringLiteral("SELECT MB.PUBLISHER, FF.NOME, MB.QTDE, MB.CUSTO, MB.VENDAS FROM (SELECT P.PUBLISHER,"
                              " SUM(P.QTDE) AS QTDE, SUM(P.CUSTO) AS CUSTO, SUM(P.VENDAS) AS VENDAS FROM (") +
               porProduto +
               QStringLiteral(") P GROUP BY P.PUBLISHER) MB"
                              " LEFT JOIN CLIFORN FF ON FF.CODIGO = MB.PUBLISHER AND FF.TIPO = 'F'"
                              " ORDER BY COALESCE(FF.NOME, ''), COALESCE(MB.PUBLISHER, '')");
    return QStringLiteral("SELECT MB.PUBLISHER, FF.NOME, MB.QTDE, MB.CUSTO, MB.VENDAS, MB.NBOOK, LV.ISBN1, LV.AUTHOR,"
                          " LV.TITLE, LV.EDITION FROM (") +
           porProduto +
           QStringLiteral(") MB INNER JOIN LIVROS LV ON LV.NBOOK = MB.NBOOK"
                          " LEFT JOIN CLIFORN FF ON FF.CODIGO = MB.PUBLISHER AND FF.TIPO = 'F'"
                          " ORDER BY COALESCE(FF.NOME, ''), COALESCE(MB.PUBLISHER, ''), ") +
           (ordemTitulo ? QStringLiteral("COALESCE(LV.TITLE, ''), COALESCE(LV.AUTHOR, ''), MB.NBOOK")
                        : QStringLiteral("COALESCE(LV.AUTHOR, ''), COALESCE(LV.TITLE, ''), MB.NBOOK"));
}

Margem consultaMargem(db::Connection& conn, const CriteriosVendas& criterios, bool resumo, bool ordemTitulo)
{
    const FiltroVendas filtro(TipoFiltroVendas::Margem, criterios);
    const QString sql = SqlMargem(filtro, resumo, ordemTitulo);
    Margem r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, filtro.completo().valoresPara(sql));
    while (q.next()) {
        LinhaMargem l;
        l.editora = q.value(0).toString().trimmed();
        l.nomeEditora = q.value(1).toString().trimmed();
        l.qtde = q.value(2).toInt();
        l.custo = Currency::fromDouble(q.value(3).toDouble());
        l.vendas = Currency::fromDouble(q.value(4).toDouble());
        if (!resumo) {
            l.nbook = q.value(5).toString().trimmed();
            l.isbn = q.value(6).toString().trimmed();
            l.autor = q.value(7).toString().trimmed();
            l.titulo = q.value(8).toString().trimmed();
            l.edicao = q.value(9).toString().trimmed();
        }
        r.linhas.push_back(l);
    }
    q.finish();
    // The other amounts belong to the headers: only when no publisher narrows the sales.
    if (criterios.editora.trimmed().isEmpty() && !r.linhas.empty()) {
        const FragmentoSql w = filtro.ctr();
        const QString so = SqlOutrosValores(w);
        r.outros = Currency::fromDouble(conn.scalar(so, w.valoresPara(so)).toDouble());
    }
    return r;
}

QString TextoPorUnidade(Currency valor, int qtde)
{
    if (qtde == 0)
        return QString();
    return Bib::FormataNumero("###,##0.00", valor.toDouble() / qtde);
}

QString TextoMargemPercentual(Currency vendas, Currency custo)
{
    if (vendas.raw() == 0)
        return QString();
    return Bib::FormataNumero("##0.00", (vendas - custo).toDouble() / vendas.toDouble() * 100);
}

} // namespace nvx::cash
