#pragma once
// Item rows summed per key (a product code) in the program, for every report that
// sums a period's items per product. SQLite groups only by sorting every row first,
// which over a year's items costs more than reading them, so there the rows are
// read unsorted and summed here by key, in parts read at once on connections of
// their own (each a range of order numbers) whose sums are then joined in order;
// PostgreSQL groups by hashing in the server and sends the sums. Money is summed
// exactly (Currency) on both engines.
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nvx::db {
class Connection;
class Dialect;
class ForwardRow;
} // namespace nvx::db

namespace nvx::cash {

struct SomaItens {
    qint64 qtde = 0;
    Currency lista;  // list price times quantity
    Currency vendas; // unit price times quantity
    // Only when the items' cost is read (ItensASomar::custo): the items' own cost
    // times quantity where it is above 0, and the quantity of the items without one.
    Currency custo;
    qint64 qtdeSemCusto = 0;

    void junta(const SomaItens& o);
};

// The sums per key, each key as first read, in the order first met; the items
// without a key, when kept, are one group of their own (a null key) in the place
// they were first met.
class SomasPorChave {
public:
    int tamanho() const { return int(somas_.size()); }
    // The keys as read; the group without key is a null text.
    const QStringList& chaves() const;
    // The bytes of key `i` as first read (of a key of several columns, as ChaveDeColunas
    // holds them); empty for the group without key.
    std::string_view bruta(int i) const { return brutas_[size_t(i)]; }
    const SomaItens& soma(int i) const { return somas_[size_t(i)]; }
    bool nula(int i) const { return i == nula_; }
    // The place of `chave` (compared without case, as the codes are), or -1; a null
    // text never finds the group without key.
    int indice(const QString& chave) const;
    // The sums of the key held in `bytes` (UTF-8), a new key added empty.
    SomaItens& daChave(std::string_view bytes);
    // The place of the key held in `bytes`, added with empty sums when new: so a
    // table of codes numbers them as they come.
    int lugarDa(std::string_view bytes);
    // The sums of the items without key.
    SomaItens& daNula();
    // Adds to the sums of the key held in `bytes`.
    void soma(std::string_view bytes, qint64 qtde, Currency lista, Currency vendas);
    // Adds `outra`'s sums, its keys not met here coming after these in its order:
    // joined in the order the parts were read, the keys and their first spellings
    // are those of one read of every part after the other.
    void junta(const SomasPorChave& outra);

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
    std::vector<std::string> brutas_; // the keys' bytes as first read
    std::vector<SomaItens> somas_;
    int nula_ = -1;
    mutable QStringList chaves_; // made from brutas_ when first asked for
    struct Lugar {
        Curta chave;
        int indice = -1; // -1: empty
    };
    std::vector<Lugar> tabela_;     // open addressing, a power of two, at most half full
    QHash<QByteArray, int> longas_; // the other keys, folded without case
    std::string ultima_;            // the last key read: the items of one order come together
    int ultimoIndice_ = -1;
};

// A pass over the items of a period's headers.
struct ItensASomar {
    FragmentoSql ctr;                 // the headers' condition, on CTR
    QString chave = QStringLiteral("MOV.NBOOK"); // a column of CTR or MOV
    // Further columns of CTR or MOV making one key with `chave` (ChaveDeColunas): the
    // items are then summed per each set of their values, an item whose `chave` is null
    // left out (or, with `semChave`, in the group without key).
    QStringList maisChaves;
    const char* itens = "MOVCLI";     // or MOVFOR for purchases
    bool custo = false;               // the items' cost summed too (SomaItens::custo)
    bool semChave = false;            // the items without a key kept as a group (else left out)
    int partes = 0;                   // 0: as many as pay off (LePedidosEmPartes)
};

// The items `o` describes summed per key.
SomasPorChave SomaItensPorChave(db::Connection& conn, const ItensASomar& o);
// The same sums split by key into `conjuntos` sets (every spelling of a key in the
// same one, each set's keys in the order first met), each set joined from the parts
// on a thread of its own: for a listing of nearly as many keys as items, whose parts
// joined one after the other would cost about as much as their read.
std::vector<SomasPorChave> SomaItensPorChaveEmConjuntos(db::Connection& conn, const ItensASomar& o, int conjuntos);
// The same for the items of the headers `ctr` selects, per `chave`, leaving out
// those without a key, as no registry row would join them.
SomasPorChave SomaItensPorChave(db::Connection& conn, const FragmentoSql& ctr, const QString& chave,
                                const char* itens = "MOVCLI");

// A key of several columns as SomasPorChave holds it: the first column's text, then
// for each further one a 0 byte and its text, or a 1 byte alone when it is null; the
// codes of each column are compared without case, as the engine groups them.
void AcrescentaColunaDaChave(std::string& chave, QByteArrayView coluna);
// The `n` columns of such a key put in `colunas`, a null one as a null view.
void ColunasDaChave(std::string_view chave, QByteArrayView* colunas, int n);

// One part of a read of the headers by ranges of order number: `de` is the FROM
// item for CTR, `faixa` the part's range to be joined by AND to the headers' own
// condition (empty for a read in one part).
struct ParteDosPedidos {
    QString de;
    FragmentoSql faixa;
};

// Reads the headers `ctr` selects through `parte`, called once per part with the
// connection it is to read on, the part's number and its range. On SQLite, with
// enough headers (or `partes` given), the headers' order numbers are cut into even
// ranges, each walked in order number (CTR by its key: the items of consecutive
// orders lie together, so they are read front to back), the parts at once on
// connections of their own seeing the same instant (db::readInParallel), each
// `parte` on its own thread; the callers join the parts' results in part order.
// Inside a caller's transaction (deeper than the run's own read), whose writes only
// its connection sees, the parts run in turn on `conn`. Elsewhere, or for few
// headers, one part on `conn` with the engine's own plan. Answers the number of
// parts (0 when no header is selected: `parte` is not called).
int LePedidosEmPartes(db::Connection& conn, const FragmentoSql& ctr, int partes,
                      const std::function<void(db::Connection&, int parte, const ParteDosPedidos&)>& parte);

// Runs `parte(connection, i)` for each of `partes` parts of one read: on SQLite at
// once on connections of their own seeing the same instant (db::readInParallel),
// each on its own thread; inside a caller's transaction (deeper than the run's own
// read), whose writes only its connection sees, on another engine or for one part,
// in turn on `conn`.
void LeEmPartes(db::Connection& conn, int partes, const std::function<void(db::Connection&, int parte)>& parte);

// The rows of a list of keys bound as one parameter ":CHAVES" (ValorChaves, which
// lists them in order): a table "J" of one column "CHAVE", compared without case as
// the codes are.
QString FonteChaves(const db::Dialect& dialect);
QString ValorChaves(const QStringList& chaves);

// A list of codes bound as one parameter, for a statement that reads the rows of
// the codes a report found (its products, customers, salespeople) in one go: the
// text is the FROM item `J` with the columns J.N (the code's place in the list, from
// 0) and J.VALUE (the code), on each engine's JSON table function, so the statement
// is the same however many codes it takes.
QString TabelaDeCodigos(const db::Connection& conn, const QString& parametro);

// The value of that parameter: the codes as a JSON array.
QString ValorDosCodigos(const QStringList& codigos);

// A money column of a row read forward, in ten-thousandths (Currency::raw); 0 when null.
qint64 DinheiroLido(const db::ForwardRow& r, int coluna);

// A text column's UTF-8 bytes as a text without the blanks at its ends, as the
// listings show the codes and names they read forward.
QString TextoAparado(QByteArrayView bytes);

} // namespace nvx::cash
