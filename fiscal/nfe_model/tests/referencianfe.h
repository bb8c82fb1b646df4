#pragma once
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/tnfew.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <string>

// What the writer's tests share: running the writer as the invoicing service
// does, the official schema, and the reviewed reference texts.
namespace nvx::nfe::teste {

extern const QString Schemas;
extern const QString SchemaNFe;

Currency R(double v);
std::string txt(const QString& s);
// Runs the writer with the invoicing service's alert format.
QString gerar(TNFe& nfe, QStringList* alertas = nullptr, const std::function<void(TNFeW&)>& ajustar = {});
::testing::AssertionResult aceitoPeloSchema(const QString& xml);
// The same check by xmllint --schema over the text written to a file, without network.
::testing::AssertionResult aceitoPeloXmllint(const QString& xml);
// A reviewed reference, one element per line, with %FUSO% for the zone
// offset of the run; the writer's text is compared with its lines joined. A
// missing or different reference fails, and the text written goes to the
// candidates folder of the build for review (never into the references).
void compararComReferencia(const QString& nome, const QString& texto);
// The first element `grupo` of the text, tags included.
QString trecho(const QString& xml, const QString& grupo);

} // namespace nvx::nfe::teste
