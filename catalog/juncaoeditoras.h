#pragma once
#include <QString>

namespace nvx::catalog {

// Merges the publisher or supplier `edAntiga` into `edNova`: every order, invoiced
// header, receivable, product, fiscal document, delivery, contact and supplier
// credit of the old code moves to the new one; the marketplace publisher rows follow
// (their failures ignored); the products of the new code have their stock rows
// flagged; the kept record takes the old one's values where it has none, and the old
// record goes. Runs in one transaction (a savepoint inside the caller's): a failure
// undoes it and raises.
void JuntarEd(const QString& edAntiga, const QString& edNova);

} // namespace nvx::catalog
