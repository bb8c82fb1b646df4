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
    const QString juncoes = QStringLiteral("from estoque e join livros l on l.nbook = e.nbook "
                                           "left join ctg g on g.nbook = e.nbook and g.filial = e.filial")
                            + juncao;
    if (postgres) {
        r.diferencas = {QStringLiteral("select %1 %2 where e.filial = :filial and %3 and coalesce(%4, 0) <> coalesce(%5, 0)")
                            .arg(lista, juncoes, tipo, s, c),
                        params};
    } else {
        // The same rows in two parts, each led by the table it filters ("cross join"
        // keeps the file engine's join order): the stock rows with stock, then the
        // counted rows without. Led by the products, the file engine read the whole
        // product table in code order. The stock rows are read whole: the quantity is
        // tested before the branch, whose case-blind comparison (through the engine's
        // text conversion) would otherwise be paid on every row, and the count is
        // compared before the product is looked up, so only the rows that differ are.
        r.diferencas = {QStringLiteral("select %1 from estoque e left join ctg g on g.nbook = e.nbook and "
                                       "g.filial = e.filial cross join livros l on l.nbook = e.nbook%6 "
                                       "where coalesce(%4, 0) <> 0 and e.filial = :filial and %3 "
                                       "and coalesce(%4, 0) <> coalesce(%5, 0) union all "
                                       "select %1 from ctg g cross join estoque e on e.nbook = g.nbook and e.filial = g.filial "
                                       "cross join livros l on l.nbook = e.nbook%6 where g.filial = :filial "
                                       "and coalesce(%5, 0) <> 0 and coalesce(%4, 0) = 0 and %3")
                            .arg(lista, tipo, s, c, juncao),
                        params};
    }
    // The stock row is looked for before the product, so that only the counted rows
    // without one look their product up ("cross join" keeps that order on the file engine).
    r.contadosSemLinha = {QStringLiteral("select %1 from ctg g left join estoque e on e.nbook = g.nbook and e.filial = "
                                         "g.filial %5 livros l on l.nbook = g.nbook%2 "
                                         "where g.filial = :filial and %3 > 0 and %4 and e.nbook is null")
                              .arg(lista, juncao, c, tipo,
                                   postgres ? QStringLiteral("join") : QStringLiteral("cross join")),
                          params};
    return r;
}

} // namespace nvx::stock
