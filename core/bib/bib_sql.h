#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>

// SQL literals and command execution of the shared routines, on the data module's
// connection. Values typed by users go in as parameters, never into the text.
namespace Bib {

// The value in the general format (up to 15 significant digits), "." as separator.
QString FloatSQL(double value);
// A date-time literal both engines read: '2024-03-05 14:30:00'.
QString DataHoraSQL(const QDateTime& value);
// The text with the program's decimal separator turned into "," or ".".
QString TrocaDecimalVirgula(const QString& text);
QString TrocaDecimalPonto(const QString& text);

// The first column of the first row of a lookup, as text; empty when none.
QString ConsultaTexto(const QString& sql, const QVariantList& params = {});
// Runs one statement; false when it failed. Shows nothing. Inside a transaction a
// failing statement leaves the transaction usable.
bool ExecutaSQL(const QString& sql, const QVariantList& params = {});
// The same, setting `erro` on failure and never clearing it.
void ExecutaSQLErro(bool& erro, const QString& sql, const QVariantList& params = {});
// Runs a step whose failure the caller tolerates (a convenience row kept in step)
// under a savepoint of its own, so that a failed statement undoes only that step and
// leaves the caller's transaction usable. False when the step failed.
bool TentaPasso(const std::function<void()>& passo);
// True when the table exists and opens (probed on a query of its own).
bool TabelaExiste(const QString& tabela);
// Reopens the lookup scratch row AxLkp and puts it into edit mode.
void EditaAxLkp();

} // namespace Bib
