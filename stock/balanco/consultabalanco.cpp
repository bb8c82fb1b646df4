#include "stock/balanco/consultabalanco.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "stock/balanco/contagem.h"
#include "stock/balanco/estadobalanco.h"

namespace nvx::stock {

QSqlQuery& ConsultaBalanco::abre(db::Connection& conn) const
{
    const db::ParsedSql p = db::ParsedSql::parse(sql);
    QVariantList valores;
    for (const QString& nome : p.occurrences)
        valores << params.value(nome.toLower());
    return conn.select(p.text, valores);
}

void ConsultaBalanco::abre(db::Query& q) const
{
    q.close();
    q.setSql(sql);
    for (auto i = params.cbegin(); i != params.cend(); ++i)
        q.setParam(i.key(), i.value());
    q.open();
}

SelecaoSql SqlSelecaoBalanco(const EstadoBalanco& estado, const QString& filial, bool deposito, int folha,
                             bool postgres, const QString& colunas, const QString& juncao)
{
    // The columns are fixed names chosen by the place and the sheet, never typed text.
    const QString c = QStringLiteral("g.") + ColunaContagem(deposito, folha);
    const QString s = deposito ? QStringLiteral("e.dp") : QStringLiteral("e.disp");
    QVariantMap params{{QStringLiteral("filial"), filial}};
    const QString tipo = CondicaoTipoBalanco(estado, params);
    QString lista = colunas;
    lista.replace(QStringLiteral("{S}"), s).replace(QStringLiteral("{C}"), c);
    SelecaoSql r;
    if (postgres) {
        // One statement over the stock rows, which can lock them; then the counted
        // products without a row, led by the counts.
        r.porEstoque = {QStringLiteral("select %1 from estoque e join livros l on l.nbook = e.nbook left join ctg g on "
                                       "g.nbook = e.nbook and g.filial = e.filial%2 where e.filial = :filial and %3 "
                                       "and coalesce(%4, 0) <> coalesce(%5, 0)")
                            .arg(lista, juncao, tipo, s, c),
                        params};
        r.porContagem = {QStringLiteral("select %1 from ctg g left join estoque e on e.nbook = g.nbook and e.filial = "
                                        "g.filial join livros l on l.nbook = g.nbook%2 where g.filial = :filial and %3 > 0 "
                                        "and %4 and e.nbook is null")
                             .arg(lista, juncao, c, tipo),
                         params};
        return r;
    }
    // The file engine has no index on the stock quantities: the counted products are
    // led by the counts (far fewer than the stock rows) and reach their stock rows by
    // key, with or without a row; only the stock rows that hold stock and have no
    // count row are found by walking the stock rows, their quantity tested before
    // the branch (whose case-blind comparison costs more) and the count row looked
    // for in its index alone. "cross join" keeps that join order.
    r.porContagem = {QStringLiteral("select %1 from ctg g left join estoque e on e.nbook = g.nbook and e.filial = g.filial "
                                    "cross join livros l on l.nbook = g.nbook%2 where g.filial = :filial "
                                    "and coalesce(%3, 0) <> coalesce(%4, 0) and (e.nbook is not null or %3 > 0) and %5")
                         .arg(lista, juncao, c, s, tipo),
                     params};
    QString semContagem = colunas;
    semContagem.replace(QStringLiteral("{S}"), s).replace(QStringLiteral("{C}"), QStringLiteral("null"));
    r.porEstoque = {QStringLiteral("select %1 from estoque e cross join livros l on l.nbook = e.nbook%2 "
                                   "where %3 <> 0 and e.filial = :filial and %4 and not exists (select 1 from ctg g "
                                   "where g.nbook = e.nbook and g.filial = e.filial)")
                        .arg(semContagem, juncao, s, tipo),
                    params};
    return r;
}

} // namespace nvx::stock
