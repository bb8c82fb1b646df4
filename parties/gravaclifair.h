#pragma once
#include <QString>

namespace nvx::db {
class Connection;
class DataSet;
class Query;
} // namespace nvx::db

namespace nvx::parties {

// Saves the customer registered at a fair that is being added or changed in `cliente`
// (insert or edit state, over CLIFORN) as GravaParte saves a customer, and in the same
// transaction the students typed for a new customer and held in memory by `alunos`
// (a dataset over ALUNOS with cached updates; null, closed, or one that writes its own
// rows is left alone): each student takes the next number of the table (NREG) and the
// customer's code. Answers the code saved. Any failure undoes all of it: neither the
// customer nor any student is written, `cliente` stays in its edit state with its code
// as it was, the students stay in memory, and the error is thrown for the
// application's database-error handler.
QString GravaClifair(db::Connection& conexao, db::DataSet& cliente, db::Query* alunos);

} // namespace nvx::parties
