#pragma once
#include <QDate>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
class DataSet;
class Query;
} // namespace nvx::db

// Saving a customer or supplier row from its registry, with the delivery addresses
// and contacts typed for it before it had a code.
namespace nvx::parties {

// Points the posted changes of a query that reads suppliers through the view FORNEC
// at the table CLIFORN, keyed by CODIGO and TIPO: a view cannot be written on every
// engine, and the supplier rows are CLIFORN's rows of kind "F".
void GravaEmCliforn(db::Query& fornec);

// Opens `satelite` (the ENTREGA or CONTATOS rows of a party being edited) on the
// rows of kind `tipo` and code `codigo`; for a new party (code "GERAR") on no row,
// holding what is typed in memory until GravaParte writes it under the new code.
void AbreSatelite(db::Query& satelite, const QString& tabela, const QString& tipo, const QString& codigo);

// Saves the party row being added or changed in `parte` (insert or edit state; a
// query over CLIFORN, or over FORNEC after GravaEmCliforn) as kind `tipo` ("C" or
// "F"), in one transaction: a new row whose code is still "GERAR" takes the next code
// of the working branch's series; TIPO := `tipo`, CADLOCAL := "S"; a new supplier
// is an ICMS contributor; the delivery addresses and contacts held in memory by
// `entregas` and `contatos` (AbreSatelite for a new party; null or a dataset
// that writes its own rows otherwise) are written under the row's code, and so is
// whatever `outrasLinhas` writes (given the code) in the same transaction.
// Answers the code saved. Any failure (a repeated key, a row changed meanwhile by
// another workstation) undoes all of it, leaves `parte` in its edit state with the
// code as it was, and throws for the application's database-error handler.
QString GravaParte(db::Connection& conexao, db::DataSet& parte, const QString& tipo, db::Query* entregas,
                   db::Query* contatos, const std::function<void(const QString& codigo)>& outrasLinhas = {});

// Adds a party known only by its code and name, as the code-and-name pickers of
// suppliers and customers add one: kind `tipo` ("F" a supplier, a legal person and ICMS
// contributor; "C" a customer, a natural person of type "V"), active, the legal name
// the name, created on `data` on this installation. A customer coded "GERAR" takes the
// next code of the working branch. Answers the code; a code already used by a party
// of the kind throws the database's key error, with nothing written.
QString IncluiParteResumida(db::Connection& conexao, const QString& tipo, const QString& codigo, const QString& nome,
                            const QDate& data);

} // namespace nvx::parties
