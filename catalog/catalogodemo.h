#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

namespace nvx::db {
class Connection;
class Schema;
} // namespace nvx::db

namespace nvx::catalog {

// A generated catalog of any size, for trying the screens on a shop-sized database
// and for measuring the searches: products with titles of three made-up words, a
// short and a full author, a publisher among 300, the status and prices, and a stock
// row of branch "001" for each. Row x always gets the same words, so a caller can
// search for what it knows is there.
namespace catalogodemo {

// Word i (0 to 2) of the title of row x, and the surname of its author.
QString palavraTitulo(quint64 x, int i);
QString sobrenome(quint64 x);
// Word k (0 to 7999) of the titles' and surnames' syllables.
QString palavra(quint64 k);

// Drops the search indexes of the products, so that many rows go in at full speed;
// the schema update puts them back over the rows.
void descartaIndicesBusca(db::Connection& c);

// Inserts the rows 0 to produtos - 1 (products and stock), in the caller's
// transaction, in a few statements that the engine runs over a generated series.
void geraLinhas(db::Connection& c, int produtos);

// The whole catalog on a database of `schema`: the rows in one transaction with the
// search indexes dropped, then the schema update that builds them over the rows, as
// on an installation upgraded to them. The two times in seconds.
struct Tempos {
    double carga = 0, indices = 0;
};
Tempos geraCatalogo(db::Connection& c, int produtos, const db::Schema& schema);

// Fills the database of an installation: refused when it already has products; the
// rows in one transaction with the search indexes dropped, then the schema update
// that builds them again, and fresh statistics. `etapa` hears what is being done.
// False with the reason in `erro`; nothing is left half-written.
bool preencheInstalacao(db::Connection& c, const db::Schema& schema, int produtos,
                        const std::function<void(const QString&)>& etapa, QString* erro);

} // namespace catalogodemo
} // namespace nvx::catalog
