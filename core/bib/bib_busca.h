#pragma once
#include <QString>
#include <QVariantMap>

namespace nvx::db {
class Dialect;
class Query;
}

// Shared routine unit Bib, theme "book search": the one product search of the
// system, the one condition every product search screen builds its statement on,
// and the word pattern of typed titles.
class QWidget;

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
bool PesquisaLivros(const QString& codigo, const QString& autor, const QString& titulo, const QString& modo,
                    bool porPalavras);

// The product picked from the search PesquisaLivros makes (every active product):
// the only match, or the one chosen on the search list "TfrmPesqTit" opened from
// `pai` for the command `comando`; its "nbook", "author" and "title". Empty when
// nothing matched or nothing was chosen.
QVariantMap EscolheProdutoPesquisa(const QString& codigo, const QString& autor, const QString& titulo, QWidget* pai,
                                   const QString& comando);

// What a product search asks for. The code, when given, decides alone: up to 6
// characters the book code, otherwise the ISBN or EAN, also in its other form (for 10
// and 13 characters, or for any length with `outraFormaSempre`). Without a code the
// criteria present are joined with "and": the short author begins with `autor` or the
// full author contains it; the title begins with, contains or holds the significant
// words of `titulo` in their order; the publisher, a specialty (any of the three),
// the status and the origin equal their code; and the situation filters by status,
// activity and the working branch's stock.
struct CriteriosProduto {
    enum class Titulo { Inicio, Palavras, Contem };
    enum class Situacao {
        Todas,            // every product, active or not
        Usados,           // status "U" or "S"
        Comercializaveis, // active, and not out of print unless in stock in the branch
        Ativos,
        ComEstoque,       // active with stock in the branch (the stock row is required)
    };
    QString codigo;
    bool outraFormaSempre = false;
    QString autor;
    QString titulo;
    Titulo modoTitulo = Titulo::Inicio;
    QString editora;
    QString espec;
    QString status;
    QString origem;
    Situacao situacao = Situacao::Todas;
    // With the indexes the clause also names the search indexes of the engine, which
    // narrow the candidates while the LIKE conditions decide the rows; without them the
    // same rows come from plain scans (kept for comparisons and measurements).
    bool comIndices = true;
};

// The condition of a product search over LIVROS (alias lv) joined by `juncao`
// (" left join", or " inner join" when the stock row is required) with the working
// branch's ESTOQUE row (parameter :filial, given by the caller): a WHERE clause and the
// values of its other parameters. Every typed value is a parameter; the LIKE
// wildcards and "\" typed by the user are taken literally.
struct CondicaoLivros {
    QString sql;
    QVariantMap params;
    QString juncao = QStringLiteral(" left join");
    // The condition reads the joined stock row (a count then joins it too).
    bool leEstoque = false;
};
CondicaoLivros CondicaoProdutos(const nvx::db::Dialect& dialeto, const CriteriosProduto& criterios);

// The criteria of PesquisaLivros for its arguments (the mode as told there).
CriteriosProduto CriteriosPesquisaLivros(const QString& codigo, const QString& autor, const QString& titulo,
                                         const QString& modo, bool porPalavras);
CondicaoLivros CondicaoPesquisaLivros(const nvx::db::Dialect& dialeto, const QString& codigo, const QString& autor,
                                      const QString& titulo, const QString& modo, bool porPalavras,
                                      bool comIndices = true);

// "`a` = `b`" for two product, branch or party codes. On PostgreSQL the code columns
// are case-insensitive texts, whose every comparison lower-cases both sides: the
// search lists join thousands of rows to their stock row and publisher, so there the
// codes are compared as plain texts, through the indexes of the codes as texts that
// ESTOQUE and CLIFORN have. The program writes each code in one form, so the rows
// matched are the same.
QString CodigoIgual(const nvx::db::Dialect& d, const QString& a, const QString& b);

// The working branch's ESTOQUE row (parameter :filial) joined to LIVROS lv by
// `juncao` (" left join" or " inner join").
QString JuncaoEstoque(const nvx::db::Dialect& d, const QString& juncao);

// The head of the statement of the found products DM->LvEst: the product columns of
// LIVROS (alias lv), the working branch's ESTOQUE row (parameter :filial) joined by
// `juncao` (" left join" or " inner join"), and the publisher's status from the view
// EDITORAS as edstatus. The caller adds its WHERE clause and order.
QString SelectLvEst(const QString& juncao);

// Binds the condition's parameters and the working branch to a query whose text
// ends with the condition, and opens it (the same text again keeps the statement the
// engine has prepared).
void AbreComCondicao(nvx::db::Query& q, const QString& sql, const CondicaoLivros& c, const QString& filial);

// How many products the condition selects in the branch `filial`, counted in `q`.
int ContaProdutos(nvx::db::Query& q, const CondicaoLivros& c, const QString& filial);

// A LIKE pattern that matches `texto` literally: "\" escapes "%", "_" and itself
// (statements say ESCAPE '\').
QString EscapaLike(const QString& texto);

// LIKE patterns of a typed text taken literally: the texts that begin with it, and
// the texts that contain it.
QString LikeComecaCom(const QString& texto);
QString LikeContem(const QString& texto);

} // namespace Bib
