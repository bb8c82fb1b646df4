#pragma once
// Block C of the SPED Contribuições file: the invoices with their items, the series-D
// notes' consolidation and the fiscal-printer reductions by PIS and COFINS code.
#include "fiscal_export/sped/itensporchave.h"

#include <QVariantMap>
#include <functional>
#include <vector>

namespace nvx::fiscal_export::sped_contribuicoes {

struct ExecucaoContribuicoes;

void Bloco_CC(ExecucaoContribuicoes& x);
// The documents block C writes, in number order; block 0 declares what they name.
std::vector<QVariantMap> DocumentosC(ExecucaoContribuicoes& x);
// Each of those documents with its item rows (none for one not in force), the items
// read a stretch of documents at a time with one statement per item table: with
// `soProdutos` only their NBOOK and UN.
void ParaCadaDocumentoC(ExecucaoContribuicoes& x, bool soProdutos,
                        const std::function<void(const QVariantMap& doc, const std::vector<sped::LinhaItem>& itens)>& f);
void Bloco_C300C(ExecucaoContribuicoes& x);
void Bloco_C400C_nvcash(ExecucaoContribuicoes& x);

} // namespace nvx::fiscal_export::sped_contribuicoes
