#pragma once
// Texts for the receipt printer: taken as Windows-1252 (one byte a character), then
// re-encoded into the printer's code page through iconv, or stripped of accents.
#include "fiscal/printing/posprinter/posprintertipos.h"

#include <QByteArray>
#include <QString>

namespace nvx::posprinter {

// Windows-1252 bytes in the printer's code page; a character the code page lacks
// becomes "?". `pcNone` drops the accents and blanks every byte other than
// BS, LF, CR and 32..126.
QByteArray converteDe1252(const QByteArray& ansi, TNvPosPaginaCodigo pagina);

// Bytes of the printer's code page read back as text (file names in tags).
QString textoDaPagina(const QByteArray& bytes, TNvPosPaginaCodigo pagina);

} // namespace nvx::posprinter
