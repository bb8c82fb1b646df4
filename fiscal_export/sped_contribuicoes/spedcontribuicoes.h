#pragma once
// The SPED Contribuições file (EFD PIS/COFINS) of the non-cumulative regime: blocks 0,
// A, C, D, F, I, M, P, 1 and 9 in the published order, streamed through the counting
// line sink of SPED Fiscal.
#include "fiscal_export/sped/spedfiscal.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>

namespace nvx::fiscal_export::sped_contribuicoes {

inline const QString kSpedContribuicoes = QString::fromUtf8("SPED CONTRIBUIÇÕES - LUCRO REAL");

// One run: the SPED run with what block 0 declared for block C.
struct ExecucaoContribuicoes : sped::ExecucaoSPED {
    using sped::ExecucaoSPED::ExecucaoSPED;
    // The products with a 0200 of their own; any other code is written "999999".
    QSet<QString> produtos;
    QString codigoItem(const QString& nbook) const;
    // A product's PIS and COFINS codes and rates from its type, by product code (as the
    // database compares it), read once for the run; empty for a product without type.
    QHash<QString, QVariantMap> contribuicoesDoProduto;
};

// The layout version code of the period: the installation setting
// "SPEDContribuicoes/VersaoLeiaute<ano>" when given, else the published table; empty
// when neither has one.
QString CodigoVersaoContribuicoes(const QDate& fim);

// The period's documents block C reports: every exit, denied and voided invoice, and
// the entries that give credit (PIS above 0); NF-e, NFC-e and model 01, series D apart.
QString CondicaoDocumentos(sped::ExecucaoSPED& x, QVariantList& valores);

// Writes the whole file; false when the run stopped (its message already shown).
bool SPED_CONTRIBUICOES(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo);

void Bloco_0C(ExecucaoContribuicoes& x);
void Bloco_9C(ExecucaoContribuicoes& x);

// Registers the writer of "SPED CONTRIBUIÇÕES - LUCRO REAL".
void registraEscritores();

} // namespace nvx::fiscal_export::sped_contribuicoes
