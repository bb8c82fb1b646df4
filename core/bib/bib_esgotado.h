#pragma once
#include <QString>

// Shared routine unit Bib, theme "out of print": whether a book is referred to by any
// movement or document, and setting a book out of print with the clean-up of
// everything that still waits for it in every branch.
namespace Bib {

// True when a customer, supplier or branch movement, a reservation, a quote or order
// item, a supplier or branch order item, an import invoice item or a school list
// refers to the book.
bool ProdutoEmUso(const QString& nbook);

// Sets the book out of print (status "X"), branch by branch: reserved quote and order
// items are cancelled, or split into the part already served and a cancelled rest;
// orders left with nothing to deliver are cancelled or finished (web-shop orders get
// their new status and a status-log row); open supplier and branch order items and
// reservations are closed; the stock row's reservation total is recomputed and its
// quantity on order cleared. Finally the book's loose supplier-order rows go, its
// status and date change and the user log gets "AltStLv".
//
// All of it is one transaction. A branch holding both stock and reservations of the
// book refuses the step with a message before anything is written; database errors
// undo everything and reach the caller.
void EsgotaProduto(const QString& nbook);
// The same step without a message box: empty when done, otherwise the refusal's text.
QString TentaEsgotarProduto(const QString& nbook);

} // namespace Bib
