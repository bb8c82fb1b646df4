#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The stored totals of fiscal documents (NFISCAL) recomputed from their operation
// headers (CTR) and items (MOVCLI, MOVFOR or MOVFIL by the note's party kind).
namespace nvx::db {
class Connection;
}

namespace nvx::invoicing {

struct FiltroRecalculo {
    QDate inicio, fim;
    QString filial;
    std::optional<int> nf;
    QString es;            // "E", "S" or empty for both
    bool soNulos = false;  // only notes with an item without CFOP
};

// The movement table of a party kind: "movcli" for "CL", "movfor" for "FF",
// "movfil" otherwise.
QString TabelaItensNota(const QString& tipocf);

// The notes of the filter.
int ContaNotasPeriodo(db::Connection& c, const FiltroRecalculo& f);

struct ResultadoPeriodo {
    int notas = 0;         // notes selected
    int falhas = 0;        // failing headers, plus notes without a header
    QStringList erros;     // one line per note not recalculated
};

// Every note of the filter takes the eight sums of its headers' items (product
// total, discount, PIS, COFINS, ICMS base, ICMS, ICMS-ST base and ICMS-ST), all of a
// note's totals or none. The notes go by number in blocks, each block one
// transaction that locks its notes and their headers, reads their items in one
// query and rewrites them, so that a posting never slips in between a note's items
// and its totals; a block the database refuses is run again note by note. The blocks
// are sized by the time the last one took (a few tens of milliseconds each). A note
// with an item lacking a value it needs, without any header, or whose rewrite fails
// keeps its totals and gets its line in `erros`, in DTEMISSAO order. `progresso` is
// told (notes done, total, text) before each note with the note's text, between the
// steps of the work (the parts of the note list read, a block's read, each of its
// writes, its commit, every few dozen rows read) with no text, and at the end with
// (total, total): however long a block takes, it is never left longer than one step.
ResultadoPeriodo RecalculaPeriodo(db::Connection& c, const FiltroRecalculo& f,
                                  const std::function<void(int, int, const QString&)>& progresso = {});

// The ICMS totals of the note of order number `nped` and of its headers, from their
// items, in one transaction; false (nothing written) when no single note has that
// number.
bool RecalculaICMSNota(db::Connection& c, int nped);

} // namespace nvx::invoicing
