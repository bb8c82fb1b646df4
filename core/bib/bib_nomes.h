#pragma once
#include <QString>

// Shared routine unit Bib, theme "operation names": the names by which lists,
// reports, history cards and invoices show an operation code.
namespace Bib {

// Name of an operation header's code; "Canc" appended when `estado` is "0", and
// "NÃO AUT" in place of the whole name when `status` is 9. Empty for an unknown code
// (unless the status is 9). Code "6" reads "Vale" when `documento` is empty.
QString NomeOperacao(const QString& op, const QString& estado, const QString& documento, int status);

// Name of an item line of the history cards by operation code and origin sub-code
// (blanks around both ignored); empty for a combination it does not list. Code "6"
// with sub-code "", "P", "0" or "6" reads "Vale" when `documento` is blank.
QString NomeMovimento(const QString& op, const QString& subcodigo, const QString& documento);

// NOME of the operation nature with that CODIGO in DM->OP (opened when closed and
// left positioned on the row); empty when there is none.
QString DescricaoOP(const QString& codigo);

} // namespace Bib
