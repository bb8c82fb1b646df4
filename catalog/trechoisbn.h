#pragma once
#include "platform/db/backend.h"

#include <QString>

namespace nvx::catalog {

// ISBN1 holds at most 13 characters, so nine consecutive characters of one begin at
// one of its first five places. Each place has an index of its own on the nine
// characters found there, compared as the column compares (ignoring case): together
// they find every ISBN that contains a given nine-character text without reading the
// catalog through.
inline constexpr int kTamanhoIsbn = 13;
inline constexpr int kTamanhoTrecho = 9;
inline constexpr int kPosicoesTrecho = kTamanhoIsbn - kTamanhoTrecho + 1;

// The indexed expression of the nine characters of ISBN1 that begin at `posicao`
// (1 to kPosicoesTrecho), on `backend`.
QString TrechoIsbn(db::Backend backend, int posicao);

// The condition "the nine characters at `posicao` are one of `marcas`" (a list of
// placeholders such as ":p0,:p1", whose values are bound case-folded, as the texts
// compare them), as the index of that place answers it.
QString TrechoIsbnEm(db::Backend backend, int posicao, const QString& marcas);

// The name of the index of `posicao` and the statement that creates it.
QString NomeIndiceTrechoIsbn(int posicao);
QString CriaIndiceTrechoIsbn(db::Backend backend, int posicao);

} // namespace nvx::catalog
