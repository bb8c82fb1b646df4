#include "cash/analises/vendaspais.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace nvx::cash {

bool CriterioPais::le(const QString& texto, CriterioPais& c)
{
    const QString t = texto.trimmed();
    c = CriterioPais();
    if (t.isEmpty())
        return true;
    static const QRegularExpression digitos(QStringLiteral("^\\d{1,9}$"));
    if (!digitos.match(t).hasMatch())
        return false;
    c.codigo = t.toInt();
    c.tipo = c.codigo == 0 ? Nacional : Codigo;
    return true;
}

FragmentoSql ComandoVendasPorPais(const CriteriosVendas& criterios, const CriterioPais& pais)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdPais, criterios).operacoes();
    QString condicaoPais;
    if (pais.tipo == CriterioPais::Nacional) {
        condicaoPais = QStringLiteral(" AND (FF.PAIS = 0 OR FF.PAIS IS NULL)");
    } else if (pais.tipo == CriterioPais::Codigo) {
        condicaoPais = QStringLiteral(" AND FF.PAIS = :VP_PAIS");
        w.valores.append({QStringLiteral("VP_PAIS"), pais.codigo});
    }
    // Summed per product, then the texts, the country and its name and the branch's
    // stock joined once per product.
    w.sql = QStringLiteral("SELECT FF.PAIS, PA.NOME, FF.SHORTN, P.NBOOK, LV.ISBN1, LV.TITLE, LV.AUTHOR, LV.EDITION, ES.DISP,"
                           " P.QTDE, P.VDLISTA, P.VENDAS FROM (") +
            SqlSomasPorProduto(w) +
            QStringLiteral(") P INNER JOIN LIVROS LV ON LV.NBOOK = P.NBOOK"
                           " INNER JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'") +
            condicaoPais +
            QStringLiteral(" LEFT JOIN PAISES PA ON PA.CODIGO = FF.PAIS"
                           " LEFT JOIN ESTOQUE ES ON ES.NBOOK = P.NBOOK AND ES.FILIAL = :FV_FILIAL"
                           " ORDER BY CASE WHEN FF.PAIS IS NULL THEN 0 ELSE 1 END, FF.PAIS, COALESCE(FF.SHORTN, ''),"
                           " COALESCE(LV.TITLE, ''), P.NBOOK");
    return w;
}

VendasPais vendasPorPais(db::Connection& conn, const CriteriosVendas& criterios, const CriterioPais& pais)
{
    const FragmentoSql comando = ComandoVendasPorPais(criterios, pais);
    VendasPais r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(comando.sql, comando.valoresPara(comando.sql));
    const auto texto = [&q](int i) { return q.value(i).toString().trimmed(); };
    while (q.next()) {
        LinhaVendaPais l;
        if (!q.value(0).isNull()) {
            l.pais = q.value(0).toInt();
            l.nomePais = texto(1);
        } else {
            l.nomePais = QStringLiteral("BRASIL");
        }
        l.shortn = texto(2);
        l.nbook = texto(3);
        l.isbn = texto(4);
        l.titulo = texto(5);
        l.autor = texto(6);
        l.edicao = texto(7);
        l.disp = q.value(8).toInt();
        l.qtde = q.value(9).toInt();
        l.vdLista = Currency::fromDouble(q.value(10).toDouble());
        l.vendas = Currency::fromDouble(q.value(11).toDouble());
        r.linhas.push_back(l);
    }
    q.finish();
    if (!r.linhas.empty() && pais.tipo == CriterioPais::Todos) {
        const FragmentoSql w2 = FiltroVendas(TipoFiltroVendas::VdPais, criterios).operacoes();
        const QString so = SqlOutrosValores(w2);
        r.outros = Currency::fromDouble(conn.scalar(so, w2.valoresPara(so)).toDouble());
    }
    return r;
}

} // namespace nvx::cash
