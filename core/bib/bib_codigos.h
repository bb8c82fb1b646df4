#pragma once
#include <QString>

// Shared routine unit Bib, theme "codes": the book-code normalisers (they apply
// the check digits of unit DVs) and the ISBN-10 <-> EAN-13 conversions the book
// search uses.
namespace Bib {

// The first 9 characters of the code plus the ISBN-10 check character of them;
// the input unchanged when it is shorter than 9 characters after trimming
// blanks. Throws std::invalid_argument for a non-digit in positions 1-9.
QString FormataISBN10(const QString& codigo);

// The first 12 characters of the code plus their EAN-13 check digit, whatever the
// length from 12 characters up ("978" followed by an ISBN-10 or by its nine-character
// body alike); the input unchanged when it is shorter than 12 characters after
// trimming blanks.
// Throws std::invalid_argument as DVs::DigitoEAN does.
QString FormataEAN13(const QString& codigo);

// The EAN-13 of an ISBN-10: FormataEAN13 of "978" followed by the ten ISBN
// characters (the ISBN's own check character falls on the 13th position and
// is replaced). "0306406152" -> "9780306406157".
QString EAN13DeISBN10(const QString& isbn10);

// The ISBN-10 of an EAN-13 that begins with "978": FormataISBN10 of its
// positions 4 to 12. Any other code is returned unchanged.
// "9780306406157" -> "0306406152".
QString ISBN10DeEAN13(const QString& ean);

// The other form of a book code, as the searches look for it: the ISBN-10 of a
// 13-character code (FormataISBN10 of its positions 4 to 12), the EAN-13 of "978"
// followed by any other code; empty when the code's digits do not allow it.
QString OutraFormaISBN(const QString& codigo);

// A party code of three characters or fewer (blanks aside) names a branch ("001"):
// a customer's or supplier's codes are longer.
bool CodigoDeFilial(const QString& codigo);
// The same rule in SQL: an expression giving `seFilial` for the rows whose `coluna`
// holds a branch's code (a null code counts as empty) and `senao` for the others.
QString SqlSeFilial(const QString& coluna, const QString& seFilial, const QString& senao);

} // namespace Bib
