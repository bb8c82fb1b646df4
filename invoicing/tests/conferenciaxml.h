#pragma once
#include <QString>

namespace nvx::invoicing::teste {

// The xmllint command's check of the file against the schema `xsd` (a file name in
// the schemas folder of the layout): empty when it passes, else its error output.
QString XmllintSchema(const QString& arquivo, const QString& xsd = QStringLiteral("nfe_v4.00.xsd"));

} // namespace nvx::invoicing::teste
