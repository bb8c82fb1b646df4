#pragma once
// The period's items summed per product by the program instead of by the engine's
// sorter (SomaItensPorChave), and the few registry fields of the products found
// read by their codes.
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
class ForwardRow;
}

namespace nvx::cash {

// One product's items: its code as stored (null when the items have none), the
// quantity, the list value and the value at the unit price, summed exactly.
struct SomaProduto {
    QString nbook;
    bool nulo = false;
    int qtde = 0;
    Currency vdLista, vendas;
};

// True where the reports sum the items in the program: SQLite. PostgreSQL's own
// grouping (a hash table in the server) is quicker than carrying every item row to
// the client.
bool SomaItensNoPrograma(const db::Connection& conn);

// A code as the engines compare codes: ASCII letters without case, any other text
// case-folded. Two codes with the same key are one product.
QByteArray ChaveCodigo(QByteArrayView codigo);
inline QByteArray ChaveCodigo(const QString& codigo) { return ChaveCodigo(QByteArrayView(codigo.toUtf8())); }
// One ASCII byte of a code as ChaveCodigo has it: a capital letter in lower case.
inline char DobraAscii(unsigned char u) { return char(u - unsigned('A') < 26u ? u + ('a' - 'A') : u); }

// The items of MOVCLI of the headers `ctr` selects summed per product by
// SomaItensPorChave (the money in Currency, exactly), the items without a code a
// product of their own, in the order the products first came. The same sums as
// SqlSomasPorProduto.
std::vector<SomaProduto> SomaItensPorProduto(db::Connection& conn, const FragmentoSql& ctr);

// Runs `sql` once for each batch of `codigos`: "%1" in its text stands for the batch's
// placeholders ("LV.NBOOK IN (%1)"). Its other parameters are named (":FV_FILIAL"),
// `nomeados` their values in the order they first appear (FragmentoSql::valoresPara).
// `linha` gets each row.
void LePorCodigos(db::Connection& conn, const QString& sql, const QVariantList& nomeados, const QStringList& codigos,
                  const std::function<void(const db::ForwardRow&)>& linha);

// The codes of `somas` that are not null, in order, for LePorCodigos.
QStringList CodigosDe(const std::vector<SomaProduto>& somas);
// The place in `somas` of each code that is not null, by its ChaveCodigo.
QHash<QByteArray, size_t> PosicoesPorCodigo(const std::vector<SomaProduto>& somas);

} // namespace nvx::cash
