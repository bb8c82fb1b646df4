#pragma once
// The data rules every label language shares: texts made printable, barcode data
// checked, and the quoted form of EPL2 fields.
#include <QByteArray>
#include <QString>

namespace nvx::labels {

// A label text as plain ASCII: Windows-1252 first, accented letters to their plain
// letter ("ã" -> "a", "Ø" -> "0"), then every byte outside 32..126 (line breaks and
// other control bytes included, so that no text can start a printer command) a blank.
QByteArray TextoParaEtiqueta(const QString& texto);

// The same rule without the transliteration: the Windows-1252 bytes with every
// control byte a blank (the EPL2 label files keep their accents).
QByteArray TextoAnsiSemControles(const QString& texto);

// Barcode data in ASCII; raises ENvETQ, before anything reaches the printer, when it
// holds a character outside the printable 32..126.
QByteArray DadosCodBarras(const QString& dados);

// The EPL2 quoted form: backslashes doubled, double quotes preceded by a backslash,
// the whole enclosed in double quotes.
QByteArray AspasEpl2(const QByteArray& dados);

// Every CR LF, lone CR and lone LF of the text replaced by `quebra`.
QByteArray NormalizaQuebras(const QByteArray& texto, char quebra);

} // namespace nvx::labels
