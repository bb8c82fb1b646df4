#pragma once
#include <QString>

// The fiscal document texts as the reader core reads them: parsed by libxml2
// (no network, no DTD, no entity expansion) and written again in one form,
// whatever the form they came in.
namespace nvx::nfe {

// The first element of the text, checked to be whole, well-formed XML, written
// again with every element and attribute by its local name (namespace prefixes
// and declarations dropped), attributes in double quotes after one blank, no
// white space inside tags, texts and CDATA sections as escaped text, comments
// and processing instructions left out; CR characters of the texts are kept.
// Raises EXMLIncompleto (with the line where the parser stopped) for a text
// that is not whole XML, and ENvNFeException for one that declares a DTD.
QString XMLNormalizado(const QString& texto);

} // namespace nvx::nfe
