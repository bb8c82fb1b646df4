#pragma once
#include <QString>
#include <QVariantMap>

class QSqlQuery;

namespace nvx::db {
class Connection;
class Query;
}

namespace nvx::stock {

struct EstadoBalanco;

// A statement of the stock-take with its ":name" parameters, opened on the raw
// connection (the adjustment) or in a dataset (the reports).
struct ConsultaBalanco {
    QString sql;
    QVariantMap params;

    QSqlQuery& abre(db::Connection& conn) const;
    void abre(db::Query& q) const;
};

// The two halves of what a stock-take adjustment changes, for the place and the
// sheet, over ESTOQUE e, LIVROS l and CTG g of the branch (:filial):
// - `diferencas`: the stock rows of the kind whose stock (S) is not the count (C, 0
//   when not counted): with `postgres` one statement (which can lock its rows), on
//   the file engine two joined by "union all", each led by the table it filters;
// - `contadosSemLinha`: the products of the kind counted above 0 without a stock row in
//   the branch (their e columns null).
// `colunas` is the select list, where "{S}" and "{C}" stand for the stock and the count
// columns; `juncao` adds joins (the publisher's name).
struct SelecaoSql {
    ConsultaBalanco diferencas, contadosSemLinha;
};
SelecaoSql SqlSelecaoBalanco(const EstadoBalanco& estado, const QString& filial, bool deposito, int folha,
                             bool postgres, const QString& colunas, const QString& juncao = QString());

} // namespace nvx::stock
