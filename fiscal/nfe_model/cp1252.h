#pragma once
#include <QByteArray>
#include <QString>

// The Windows-1252 code page of the fiscal texts, by an exact table (Latin-1
// is not it: 0x80-0x9F hold the euro sign, typographic quotes, dashes and more).
namespace nvx::nfe {

// The text as Windows-1252 bytes; a character the code page cannot hold becomes "?".
QByteArray ParaCP1252(const QString& texto);
// Windows-1252 bytes as text; the five unassigned bytes keep their own code.
QString DeCP1252(const QByteArray& bytes);
// The text through the code page and back: what it cannot hold becomes "?".
QString PassarPorCP1252(const QString& texto);

} // namespace nvx::nfe
