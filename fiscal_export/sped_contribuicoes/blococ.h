#pragma once
// Block C of the SPED Contribuições file: the invoices with their items, the series-D
// notes' consolidation and the fiscal-printer reductions by PIS and COFINS code.
#include <QVariantMap>
#include <vector>

namespace nvx::fiscal_export::sped_contribuicoes {

struct ExecucaoContribuicoes;

void Bloco_CC(ExecucaoContribuicoes& x);
// The documents block C writes, in number order, and a document's item rows; block 0
// declares what they name.
std::vector<QVariantMap> DocumentosC(ExecucaoContribuicoes& x);
std::vector<QVariantMap> ItensDoDocumentoC(ExecucaoContribuicoes& x, const QVariantMap& d);
void Bloco_C300C(ExecucaoContribuicoes& x);
void Bloco_C400C_nvcash(ExecucaoContribuicoes& x);

} // namespace nvx::fiscal_export::sped_contribuicoes
