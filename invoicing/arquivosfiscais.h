#pragma once
// The names of the files of the fiscal documents in their month folder: the PDF
// beside its XML, the base names of the event prints, the names the fiscal
// component gives the event files it writes, and a lookup that finds a file
// whatever the case of its extension (the component writes ".xml" and the
// renderings ".pdf", while the program names ".XML" and ".PDF").
#include <QString>

namespace nvx::invoicing {

// The document's PDF: the XML's path with its last three characters made "PDF"
// ("…/3524…-nfe.xml" gives "…/3524…-nfe.PDF").
QString PdfDoXml(const QString& xml);

// The base name of a correction letter's print: the key, the two-digit sequence
// and "-CCE".
QString BaseCartaCorrecao(const QString& chave, int sequencia);
// The base name of a cancellation's print: the key and "-Canc".
QString BaseCancelamento(const QString& chave);

// The event file the component writes: the event code, the key, the two-digit
// sequence and "-procEventoNFe.xml" (the correction letter "110110", the
// cancellation "110111" with sequence 1).
QString ArquivoEventoComponente(const QString& codigoEvento, const QString& chave, int sequencia);
// The key of a base name or file name that begins with it (its first 44 characters).
QString ChaveDoNome(const QString& nome);

// The file `caminho` as it exists on disk: the path itself, or the file of its
// folder with the same name whose extension differs only by case; empty when
// there is none.
QString AchaArquivo(const QString& caminho);

// Moves `origem` onto `destino` (replacing it); true when `destino` then holds
// the file. Two names that are the same file are left alone.
bool RenomeiaArquivo(const QString& origem, const QString& destino);

} // namespace nvx::invoicing
