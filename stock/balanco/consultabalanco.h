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

// The two parts of what a stock-take adjustment changes, for the place and the
// sheet, over ESTOQUE e, LIVROS l and CTG g of the branch (:filial): the stock rows of
// the kind whose stock (S) is not the count (C, 0 when not counted), and the products
// of the kind counted above 0 without a stock row in the branch (their e columns null).
// - `porEstoque`, led by the stock rows: on PostgreSQL every such stock row (so that
//   the statement can lock them); on the file engine only those without a count row;
// - `porContagem`, led by the counts: on PostgreSQL the counted products without a
//   stock row; on the file engine every counted product that differs, with or without
//   a stock row.
// `colunas` is the select list, where "{S}" and "{C}" stand for the stock and the count
// columns; `juncao` adds joins (the publisher's name).
struct SelecaoSql {
    ConsultaBalanco porEstoque, porContagem;
};
SelecaoSql SqlSelecaoBalanco(const EstadoBalanco& estado, const QString& filial, bool deposito, int folha,
                             bool postgres, const QString& colunas, const QString& juncao = QString());

} // namespace nvx::stock
