#pragma once
#include <QDate>
#include <QString>

namespace nvx::core {

// The version of this executable, its build date, and the oldest database version
// it upgrades.
inline const QString VersaoPrograma = QStringLiteral("4.02.00");
inline const QDate DataBuild = QDate(2022, 4, 5);
inline const QString VersaoMinimaBanco = QStringLiteral("4.01.63");

// On the server workstation: compares the database's version row of the title with
// this executable, refuses a database too old to upgrade, and upgrades one at or
// below this version (declared tables and columns it lacks, then this version's
// data statements). False after a message: the program ends.
bool ChecaVersao();
// Records the version on the open CTRVER row when it is newer, or the same with a
// later build date.
void GravaVersao(const QString& versao);
// The upgrade to this version; every statement is tried on its own.
bool Migracao402();

} // namespace nvx::core
