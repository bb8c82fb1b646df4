#pragma once
// Faults of the period's documents that would stop the SPED file halfway, found
// before it is written so that they are critical findings of the order audit.
#include "fiscal_export/sped/tauditoriapedido.h"

#include <QStringList>

namespace nvx::fiscal_export {

struct EstadoExportacao;

// The taxes of a coupon totaliser: taxed ("01T1800": CST "000", CFOP "5102", the
// rate of characters 4-5), exempt ("I…": "041", "5102") or under substitution ("F…":
// "060", "5405"); `definida` false for any other.
struct TributacaoTotalizador {
    bool definida = false;
    bool tributado = false;
    QString cst, cfop;
    int aliquota = 0;
};
TributacaoTotalizador TributacaoDe(const QString& totalizador);

// The period's live coupon items (of fiscal printers with a reduction in the period)
// under a totaliser without defined taxes, which the per-coupon records cannot carry.
QStringList TotalizadoresSemTributacao(db::Connection& c, const EstadoExportacao& estado);

// The period's invoices block C writes whose situation (NFISCAL.ES) is none of "E",
// "S", "C", "D", "I".
QStringList SituacoesInvalidas(db::Connection& c, const EstadoExportacao& estado);
// Items of the period's invoiced orders whose CST is filled but not a whole number
// (an empty CST is the incomplete-item finding's), then the live SAT coupons' items
// whose CST is not a whole number.
QStringList CSTsInvalidos(db::Connection& c, const EstadoExportacao& estado, const QList<DadosPedido>& documentos);

} // namespace nvx::fiscal_export
