#pragma once
// Running a tool of the machine from a test (poppler's PDF readers, zbar's barcode
// reader) to look at what the program produced.
#include <QString>
#include <QStringList>

namespace nvx::testing {

// The standard output of `programa` run with `argumentos`; the test fails when it does
// not end within a minute.
QString saidaPrograma(const QString& programa, const QStringList& argumentos);

} // namespace nvx::testing
