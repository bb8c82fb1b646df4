#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::consignment {

// Saves a school's grade (a new one when nreg is 0) with ATUALIZAR "S", as one step.
// Renaming a grade, or moving it to another school, carries the students that named
// it (ALUNOS.ESCOLA and SERIE) along, so none is left on a grade that no longer
// exists. A grade changed or removed elsewhere since it was read (`nomeLido`,
// `escolaLida`) raises the database layer's conflict. Answers the grade's NREG.
qint64 GravaSerie(nvx::db::Connection& conexao, qint64 nreg, const QString& nome, const QString& instituicao,
                  const QString& nomeLido, const QString& escolaLida);

// Deletes the grade unless a student of its school carries it, in one statement, so
// that a student given the grade meanwhile keeps it. False when it was kept.
bool ExcluiSerie(nvx::db::Connection& conexao, qint64 nreg);

} // namespace nvx::consignment
