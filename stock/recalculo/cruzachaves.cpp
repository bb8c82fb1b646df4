/*
 * Adds to SQLite an aggregate that tells whether a group holds a candidate earlier than a
 * searching item with the same key. passo gathers the keys of each row into a vector held in the
 * group's context; fim sorts them, compares each run of equal keys and frees the vector.
 * InstalaCruzaChaves registers the pair on a connection.
 */
#include "stock/recalculo/cruzachaves.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/enginenative.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nvx::stock {

namespace {

struct Chave {
    std::string texto;
    sqlite3_int64 nreg;
    bool procura; // a searching item's key; otherwise a candidate's
};

// A group's keys, gathered until its end.
struct Estado {
    std::vector<Chave>* chaves;
};

void passo(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite zeroes this memory on a group's first call, so `chaves` starts null and is allocated
    // only when a key that is not NULL arrives.
    auto* e = static_cast<Estado*>(sqlite3_aggregate_context(ctx, sizeof(Estado)));
    if (!e) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const sqlite3_int64 nreg = sqlite3_value_int64(argv[2]);
    for (int papel = 0; papel < 2; ++papel) {
        if (sqlite3_value_type(argv[papel]) == SQLITE_NULL)
            continue;
        if (!e->chaves)
            e->chaves = new std::vector<Chave>;
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[papel]));
        e->chaves->push_back({std::string(t, size_t(sqlite3_value_bytes(argv[papel]))), nreg, papel == 1});
    }
}

void fim(sqlite3_context* ctx)
{
    // Size 0 allocates nothing: a group without rows yields null here and the answer 0.
    auto* e = static_cast<Estado*>(sqlite3_aggregate_context(ctx, 0));
    std::vector<Chave>* v = e ? e->chaves : nullptr;
    int cruza = 0;
    if (v) {
        std::sort(v->begin(), v->end(), [](const Chave& a, const Chave& b) { return a.texto < b.texto; });
        for (size_t i = 0; i < v->size() && !cruza;) {
            size_t j = i;
            sqlite3_int64 menorCandidato = 0, maiorProcura = 0;
            bool candidato = false, procura = false;
            for (; j < v->size() && (*v)[j].texto == (*v)[i].texto; ++j) {
                const Chave& k = (*v)[j];
                if (k.procura) {
                    maiorProcura = procura ? std::max(maiorProcura, k.nreg) : k.nreg;
                    procura = true;
                } else {
                    menorCandidato = candidato ? std::min(menorCandidato, k.nreg) : k.nreg;
                    candidato = true;
                }
            }
            // The smallest candidate against the largest searcher settles the whole run. Candidate
            // 5 with searcher 9 gives 1; candidate 9 with searcher 5 gives 0, as does one item in
            // both roles, since its numbers are equal.
            cruza = candidato && procura && menorCandidato < maiorProcura;
            i = j;
        }
        delete v;
    }
    sqlite3_result_int(ctx, cruza);
}

} // namespace

void InstalaCruzaChaves(db::Connection& c)
{
    sqlite3* h = db::sqliteHandle(c);
    // Defined once a connection: defining it again would put aside every statement
    // the connection keeps prepared, and is refused while one of them runs.
    sqlite3_stmt* tem = nullptr;
    // Preparing fails while the function is unknown, leaving `tem` null, which sqlite3_finalize
    // accepts.
    const bool definida = sqlite3_prepare_v2(h, "select nvx_cruza(null, null, 0)", -1, &tem, nullptr) == SQLITE_OK;
    sqlite3_finalize(tem);
    if (definida)
        return;
    if (sqlite3_create_function(h, "nvx_cruza", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, passo, fim) !=
        SQLITE_OK)
        throw db::DbError(db::DbError::Kind::Connection,
                          QStringLiteral("Não foi possível preparar o banco de dados local"));
}

} // namespace nvx::stock
