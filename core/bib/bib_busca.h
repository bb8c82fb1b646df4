#pragma once
#include <QString>
#include <QVariantMap>

namespace nvx::db {
class Dialect;
}

// Shared routine unit Bib, theme "book search": the one product search of the
// system and the word pattern of typed titles.
namespace Bib {

// True for a word of two or more characters that is none of the stop words
// "THE", "WITH", "DE", "DO", "AS", "OS", "DEL", "EL", "DA" (compared exactly: the
// callers pass upper-case text).
bool PalavraSignificativa(const QString& palavra);

// The LIKE pattern of the significant words of a typed title, in their order,
// between single quotes: "GUERRA E PAZ" -> '%GUERRA%PAZ%'. The LIKE wildcards are
// word separators, so the pattern holds no wildcard of the user's; a text without
// significant words gives '%'.
QString MontaPadraoLike(const QString& texto);

// Searches the products by code (book code, ISBN or EAN), short or full author,
// title and mode: a 6-character publisher code, "U" used books, "H" every book,
// "P" the long column list in DM->LvEst, anything else (usually empty) the active
// books that are not out of print or still have stock in the working branch. The
// count goes to DM->qtlv first: no match shows a message, more than 200 ask before
// the rows are loaded. True when DM->LvEst (mode "P") or DM->PesqLv is open with
// rows; false after a message or a refusal, the result datasets untouched.
// The head of the statement of the found products DM->LvEst: the product columns of
// LIVROS (alias lv), the working branch's ESTOQUE row (parameter :filial) joined by
// `juncao` (" left join" or " inner join"), and the publisher's status from the view
// EDITORAS as edstatus. The caller adds its WHERE clause and order.
QString SelectLvEst(const QString& juncao);

bool PesquisaLivros(const QString& codigo, const QString& autor, const QString& titulo, const QString& modo,
                    bool porPalavras);

// The condition PesquisaLivros puts after its join of LIVROS (alias lv) with the
// working branch's ESTOQUE row (parameter :filial, given by the caller): a WHERE
// clause and the values of its other parameters. Every typed value is a parameter.
// With `comIndices` the clause also names the search indexes of the engine, which
// narrow the candidates while the search's own LIKE conditions decide the rows; without
// it the same rows come from plain scans (kept for comparisons and measurements).
struct CondicaoLivros {
    QString sql;
    QVariantMap params;
};
CondicaoLivros CondicaoPesquisaLivros(const nvx::db::Dialect& dialeto, const QString& codigo, const QString& autor,
                                      const QString& titulo, const QString& modo, bool porPalavras,
                                      bool comIndices = true);

// A LIKE pattern that matches `texto` literally: "\" escapes "%", "_" and itself
// (statements say ESCAPE '\').
QString EscapaLike(const QString& texto);

} // namespace Bib
