#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// Shared routine unit Bib, theme "fixed-width text files": the lines and fields of
// the files other installations write for this one (event sales, coupon registers,
// branch transfers). The files are Windows-1252 text, lines ending in CR LF or LF,
// fields at fixed 1-based positions.
namespace Bib {

// The lines of a file's bytes, decoded from Windows-1252, without their line ends;
// the empty text after a final line end is not a line.
QStringList LinhasArquivoTexto(const QByteArray& bytes);

// The characters `de` to `ate` (1-based, both included) of the line; shorter when the
// line ends before. The view, for the readers of thousands of lines that only test
// or convert a field.
QString CampoPosicao(const QString& linha, int de, int ate);
QStringView VistaPosicao(const QString& linha, int de, int ate);

// A whole number written in a field: digits, right- or left-aligned among blanks, with
// a leading minus sign only when `comSinal` (a plus sign never). False for a blank
// field, any other character, or a number beyond 18 digits; `valor` untouched then.
bool InteiroCampo(QStringView campo, bool comSinal, qint64* valor);

// A date "dd/mm/yy" (years 2000 to 2099) or "yyyymmdd"; an invalid date for any other
// text or an impossible day.
QDate DataCampo(QStringView campo);

} // namespace Bib
