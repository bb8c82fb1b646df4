#pragma once
// XML texts of the fiscal documents as the component keeps them: UTF-8 bytes
// behind a UTF-8 declaration, decoded back to characters for reading, and the
// document element cut out for the schema check.
#include <QByteArray>
#include <QString>

namespace nvx::nfe {

// A text that declares UTF-8 holds its bytes one per character and is taken
// as it is; any other text holds characters: its own declaration is dropped,
// and it becomes the UTF-8 declaration followed by its UTF-8 bytes.
QByteArray XMLEmUTF8(const QString& texto);
// The characters of a text that declares UTF-8 (its bytes read as
// Windows-1252 when they are not valid UTF-8); any other text unchanged.
QString DecodificarXMLUTF8(const QString& texto);
// The first element `elemento` with the namespace `ns` on its start tag, after
// the text's declaration, for validation; empty when the text has none.
QString RecortarElementoDFe(const QString& xml, const QString& elemento, const QString& ns);

// Replaces the named references of accented letters (and &apos;) by their letters.
void SubstituirReferenciasAcentos(QString& texto);
// A reply text of the authority ready for the readers: its bytes (one per
// character) decoded from UTF-8, when they are UTF-8, and the entities of XML
// and of the accented letters replaced by their characters.
QString DecodificarResposta(const QString& resposta);

} // namespace nvx::nfe
