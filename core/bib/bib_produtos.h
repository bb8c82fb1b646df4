#pragma once
#include "platform/base/currency.h"
#include <QString>

namespace nvx::db {
class Query;
}

// Shared routine unit Bib, theme "products": the texts a book row is shown as
// (item description, status line, binding, short author, origin, weight), the
// list-price check of a quote and the marketplace rows of a book.
namespace Bib {

// The item description by the company's settings (current Empr row):
// DESCRICAOPED "A" with a non-blank author gives title + " - " + author when
// ORDEMPED is "T", author + " - " + title otherwise; else the title alone. Then
// " " + edition + " Ed" and " " + year, each when not blank.
QString MontaDescricao(const QString& autor, const QString& titulo, const QString& edicao, const QString& ano);

// The same rule as an expression over a report's fields Title, Author, Edition.
QString ExpressaoDescricao();
// What that expression gives for one row.
QString ValorExpressaoDescricao(const QString& titulo, const QString& autor, const QString& edicao);
// The same rule as MontaDescricao as an SQL expression over the given columns (the
// same on both engines), for lists that take the description from their statement.
QString DescricaoSql(const QString& autor, const QString& titulo, const QString& edicao, const QString& ano);

// Opens `dados` (a query of the caller's) on the book's TITLE, AUTHOR, EDITION and
// its publisher's NOME. With modo 1 `texto` receives them as "TITLE | AUTHOR | NOME |
// Edição: EDITION"; other modes leave `texto` alone and the caller reads `dados`.
void DadosLivro(const QString& nbook, int modo, QString& texto, nvx::db::Query& dados);
// The same on a query of its own, for modo 1.
void DadosLivro(const QString& nbook, int modo, QString& texto);

// The status line of the current DM->LvEst row for its status code: the STATUS
// name, a space and STATDT; for "P" (promotion) "PROMOÇÃO!  De: R$ ... por R$ ..."
// with the list and sale prices converted to reais.
QString TextoStatusProduto(const QString& statcd);

// "Capa Dura" (C), "Brochura" (P), "Espiral" (S), "E-BOOK" (E); empty otherwise.
QString NomeAcabamento(const QString& codigo);

// The short author (at most 20 characters) of a full author text: the last word
// group after a space, ",", "/" or ";" that SobrenomeValido accepts, searching
// from the end ("JOAO DA SILVA FILHO" -> "SILVA FILHO"); empty for a single word.
QString SobrenomeAutor(const QString& autor);
// False for a candidate that begins with a word that is no surname ("FILHO",
// "OUTROS", "ORG", "(", ...); otherwise true when it has more than one character.
bool SobrenomeValido(const QString& candidato);

// "Norvane" when the code's third character is at most "9" (or the code is shorter
// than three characters), "Livraria" otherwise.
QString OrigemCadastro(const QString& nbook);

// LIVROS.PESO of the book in grams; 500 when not positive, null or the book is missing.
double PesoLivro(const QString& nbook);

// Brings the list prices of order `nped`'s items (`tabela`: "orc" for quotes,
// "reserva" for reservations) up to the books' current sale prices in reais (a
// foreign-currency price converted by its rate) where these exceed them by more than
// one cent: at once with modo "Atualizar", otherwise only when the user answers No to
// keeping the old price. An updated item keeps its discount ratio. Answers the total
// of VLVENDA of all the order's items. Another table raises std::invalid_argument.
nvx::Currency ChecaPrecoLista(int nped, const QString& modo, const QString& tabela = QStringLiteral("orc"));

// Sets ISBN and PUBLISHER of the book's LV_MP row. Failures are ignored.
void AtualizaLvMP(const QString& nbook, const QString& isbn, const QString& publisher);

// For every marketplace of TAB_MP enabled for the publisher in EDIT_MP (per
// branch), sets the book's ST_MP column of that marketplace to `status` where it
// holds a value above 0. Failures are ignored.
void AtualizaStatusMP(const QString& nbook, const QString& publisher, const QString& status);

} // namespace Bib
