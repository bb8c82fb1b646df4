#pragma once
// Faults of the period's documents that would stop the SPED file halfway, found
// before it is written so that they are critical findings of the order audit.
#include "fiscal_export/sped/tauditoriapedido.h"

#include <QStringList>

namespace nvx::fiscal_export {

struct EstadoExportacao;

// The period's invoices block C writes whose situation (NFISCAL.ES) is none of "E",
// "S", "C", "D", "I".
QStringList SituacoesInvalidas(db::Connection& c, const EstadoExportacao& estado);
// Items of the period's invoiced orders whose CST is filled but not a whole number
// (an empty CST is the incomplete-item finding's).
QStringList CSTsInvalidos(db::Connection& c, const EstadoExportacao& estado, const QList<DadosPedido>& documentos);

} // namespace nvx::fiscal_export
