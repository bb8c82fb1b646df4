#pragma once
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

struct EstadoExportacao;

// The answer of a check run before a file is written: whether the run may go on,
// and the messages for the screen to show, one box each, when it may not.
struct ResultadoAuditoria {
    bool podeSeguir = true;
    QStringList mensagens;
};

// No document of the period may be left not authorised, in contingency or refused.
ResultadoAuditoria AuditaNFNaoAutorizada(db::Connection& conexao, const EstadoExportacao& estado);

// Every fiscal printer of the branch must have a Z reduction for each day it has
// coupons in the period; one message per printer that has not. A printer found
// notes that the run exports coupon data.
ResultadoAuditoria ChecaNVCASH(db::Connection& conexao, EstadoExportacao& estado);

// Notes whether the period has SAT coupons; it never stops the run.
void ChecaSAT(db::Connection& conexao, EstadoExportacao& estado);

} // namespace nvx::fiscal_export
