#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

struct _xmlNode;

// The XSD validation of fiscal XML texts on libxml2: each schema file is
// compiled once and kept for the run; the problems come back as text lines
// with their line numbers; nothing is fetched from the network and no DTD is
// loaded.
namespace nvx::nfe {

// Validates the document (its UTF-8 bytes) against the schema file; true when
// it conforms. Otherwise `erros` receives one line per problem ("Linha 3: ...").
bool ValidarXSD(const QByteArray& xml, const QString& arquivoSchema, QStringList* erros = nullptr);

// Validates one element of a document already parsed by libxml2 (with its
// descendants) against the schema file, as ValidarXSD does a whole text: for a
// caller that parses a document once and checks more than its schema.
bool ValidarElementoXSD(_xmlNode* elemento, const QString& arquivoSchema, QStringList* erros = nullptr);

} // namespace nvx::nfe
