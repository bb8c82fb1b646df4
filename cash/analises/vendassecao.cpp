#include "cash/analises/vendassecao.h"

#include "cash/filtrovendas/somas.h"
#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

int VendasSecao::somaQtde() const
{
    return Soma(linhas, &LinhaVendaSecao::qtde);
}

Currency VendasSecao::somaLista() const
{
    return Soma(linhas, &LinhaVendaSecao::vdLista);
}

Currency VendasSecao::somaVendas() const
{
    return Soma(linhas, &LinhaVendaSecao::vendas);
}

double VendasSecao::percentual(Currency vendas) const
{
    return Percentual(vendas, totalFilial);
}

FragmentoSql ComandoTotalFilialSecao(const CriteriosVendas& criterios)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
    w.sql = QStringLiteral("SELECT COALESCE(SUM(CTR.VLPED), 0) FROM CTR WHERE ") + w.sql;
    return w;
}

FragmentoSql ComandoVendasPorSecao(const CriteriosVendas& criterios, TipoVendasSecao tipo, const QString& secao)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
    QString produtos = QStringLiteral("(") + SqlSomasPorProduto(w) +
                       QStringLiteral(") P INNER JOIN LIVROS LV ON LV.NBOOK = P.NBOOK");
    if (!secao.isEmpty()) {
        produtos += QStringLiteral(" AND LV.CST = :VS_SECAO");
        w.valores.append({QStringLiteral("VS_SECAO"), secao});
    }
    if (tipo == TipoVendasSecao::ResumoSecao)
        w.sql = QStringLiteral("SELECT G.CST, S.NOME, G.QTDE, G.VDLISTA, G.VENDAS FROM (SELECT LV.CST, SUM(P.QTDE) AS QTDE,"
                               " SUM(P.VDLISTA) AS VDLISTA, SUM(P.VENDAS) AS VENDAS FROM ") +
                produtos +
                QStringLiteral(" GROUP BY LV.CST) G LEFT JOIN SECAO S ON S.CODIGO = G.CST ORDER BY COALESCE(G.CST, '')");
    else
        // The publisher must be a supplier row: the others are left out.
        w.sql = QStringLiteral("SELECT P.NBOOK, LV.PUBLISHER, FF.NOME, LV.ISBN1, LV.TITLE, ES.DISP, P.QTDE, P.VDLISTA,"
                               " P.VENDAS FROM ") +
                produtos +
                QStringLiteral(" INNER JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'"
                               " LEFT JOIN ESTOQUE ES ON ES.NBOOK = P.NBOOK AND ES.FILIAL = :FV_FILIAL"
                               " ORDER BY FF.NOME, LV.PUBLISHER, COALESCE(LV.TITLE, ''), P.NBOOK");
    return w;
}

VendasSecao vendasPorSecao(db::Connection& conn, const CriteriosVendas& criterios, TipoVendasSecao tipo,
                           const QString& secao)
{
    const FragmentoSql comando = ComandoVendasPorSecao(criterios, tipo, secao);
    VendasSecao r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(comando.sql, comando.valoresPara(comando.sql));
    const auto texto = [&q](int i) { return q.value(i).toString().trimmed(); };
    while (q.next()) {
        LinhaVendaSecao l;
        int c = 0;
        if (tipo == TipoVendasSecao::ResumoSecao) {
            l.secao = texto(0);
            l.nomeSecao = texto(1);
            c = 2;
        } else {
            l.nbook = texto(0);
            l.editora = texto(1);
            l.nomeEditora = texto(2);
            l.isbn = texto(3);
            l.titulo = texto(4);
            l.disp = q.value(5).toInt();
            c = 6;
        }
        l.qtde = q.value(c).toInt();
        l.vdLista = Currency::fromDouble(q.value(c + 1).toDouble());
        l.vendas = Currency::fromDouble(q.value(c + 2).toDouble());
        r.linhas.push_back(l);
    }
    q.finish();
    if (r.linhas.empty())
        return r;
    const FragmentoSql total = ComandoTotalFilialSecao(criterios);
    r.totalFilial = Currency::fromDouble(conn.scalar(total.sql, total.valoresPara(total.sql)).toDouble());
    if (secao.isEmpty()) {
        const FragmentoSql w2 = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
        const QString so = SqlOutrosValores(w2);
        r.outros = Currency::fromDouble(conn.scalar(so, w2.valoresPara(so)).toDouble());
    }
    return r;
}

} // namespace nvx::cash
