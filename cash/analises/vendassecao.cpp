#include "cash/analises/vendassecao.h"

#include "cash/analises/percentual.h"
#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

int VendasSecao::somaQtde() const
{
    int s = 0;
    for (const auto& l : linhas)
        s += l.qtde;
    return s;
}

Currency VendasSecao::somaLista() const
{
    Currency s;
    for (const auto& l : linhas)
        s += l.vdLista;
    return s;
}

Currency VendasSecao::somaVendas() const
{
    Currency s;
    for (const auto& l : linhas)
        s += l.vendas;
    return s;
}

double VendasSecao::percentual(Currency vendas) const
{
    return Percentual(vendas, totalFilial);
}

namespace {

const char* const kSomasSecao = " SUM(MOV.PRLISTA*MOV.QTDE) AS VDLISTA, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS,"
                                " SUM(MOV.QTDE) AS QTDE FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED"
                                " INNER JOIN LIVROS LV ON LV.NBOOK = MOV.NBOOK WHERE ";

} // namespace

FragmentoSql ComandoTotalFilialSecao(const CriteriosVendas& criterios)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
    w.sql = QStringLiteral("SELECT COALESCE(SUM(CTR.VLPED), 0) FROM CTR WHERE ") + w.sql;
    return w;
}

FragmentoSql ComandoVendasPorSecao(const CriteriosVendas& criterios, TipoVendasSecao tipo, const QString& secao)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdSecao, criterios).operacoes();
    if (!secao.isEmpty()) {
        w.sql += QStringLiteral(" AND LV.CST = :VS_SECAO");
        w.valores.append({QStringLiteral("VS_SECAO"), secao});
    }
    QString sql;
    if (tipo == TipoVendasSecao::ResumoSecao)
        sql = QStringLiteral("SELECT P.CST, S.NOME, P.QTDE, P.VDLISTA, P.VENDAS FROM (SELECT LV.CST,") +
              QLatin1String(kSomasSecao) + w.sql +
              QStringLiteral(" GROUP BY LV.CST) P LEFT JOIN SECAO S ON S.CODIGO = P.CST ORDER BY COALESCE(P.CST, '')");
    else
        // The publisher must be a supplier row: the others are left out.
        sql = QStringLiteral("SELECT P.NBOOK, LV.PUBLISHER, FF.NOME, LV.ISBN1, LV.TITLE, ES.DISP, P.QTDE, P.VDLISTA,"
                             " P.VENDAS FROM (SELECT MOV.NBOOK,") +
              QLatin1String(kSomasSecao) + w.sql +
              QStringLiteral(" GROUP BY MOV.NBOOK) P INNER JOIN LIVROS LV ON LV.NBOOK = P.NBOOK"
                             " INNER JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'"
                             " LEFT JOIN ESTOQUE ES ON ES.NBOOK = P.NBOOK AND ES.FILIAL = :FV_FILIAL"
                             " ORDER BY FF.NOME, LV.PUBLISHER, COALESCE(LV.TITLE, ''), P.NBOOK");
    w.sql = sql;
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
