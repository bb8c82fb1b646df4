#pragma once
// Item rows summed per key (a product code) in the program. SQLite groups only
// by sorting every row first, which over a year's items costs more than reading
// them, so there the rows are read unsorted and summed here by key; PostgreSQL
// groups by hashing in the server and sends the sums. Money is summed exactly
// (Currency) on both engines. The registry rows of the keys found are then read by
// key in one statement: the keys go bound as one JSON list.
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace nvx::db {
class Connection;
class Dialect;
} // namespace nvx::db

namespace nvx::cash {

struct SomaItens {
    qint64 qtde = 0;
    Currency lista;  // list price times quantity
    Currency vendas; // unit price times quantity
};

// The sums per key, each key as first read, in the order first met.
class SomasPorChave {
public:
    int tamanho() const { return int(chaves_.size()); }
    const QStringList& chaves() const { return chaves_; }
    const SomaItens& soma(int i) const { return somas_[size_t(i)]; }
    // The place of `chave` (compared without case, as the codes are), or -1.
    int indice(const QString& chave) const;
    // Adds to the sums of the key held in `bytes` (UTF-8).
    void soma(std::string_view bytes, qint64 qtde, Currency lista, Currency vendas);

    // A key of up to 23 plain ASCII bytes, its letters in lower case, held in place
    // with its length in the last byte: found in the table below with one memory
    // read, where a year's items look their product up over a million times.
    struct Curta {
        quint64 p[3] = {0, 0, 0};
        bool operator==(const Curta& o) const { return p[0] == o.p[0] && p[1] == o.p[1] && p[2] == o.p[2]; }
    };

private:
    int procura(std::string_view bytes) const;
    int novaChave(std::string_view bytes);
    // The slot of `k` in `tabela_`: its own, or the empty one where it would go.
    size_t lugar(const Curta& k) const;
    QStringList chaves_;
    std::vector<SomaItens> somas_;
    struct Lugar {
        Curta chave;
        int indice = -1; // -1: empty
    };
    std::vector<Lugar> tabela_;     // open addressing, a power of two, at most half full
    QHash<QByteArray, int> longas_; // the other keys, folded without case
    std::string ultima_;            // the last key read: the items of one order come together
    int ultimoIndice_ = -1;
};

// The items (`itens`: MOVCLI, or MOVFOR for purchases) of the headers that `ctr`
// selects summed per `chave` (a column of CTR or MOV: "MOV.NBOOK"); an item without
// a key is left out, as no registry row would join it.
SomasPorChave SomaItensPorChave(db::Connection& conn, const FragmentoSql& ctr, const QString& chave,
                                const char* itens = "MOVCLI");

// The rows of a list of keys bound as one parameter ":CHAVES" (ValorChaves, which
// lists them in order): a table "J" of one column "CHAVE", compared without case as
// the codes are.
QString FonteChaves(const db::Dialect& dialect);
QString ValorChaves(const QStringList& chaves);

} // namespace nvx::cash
