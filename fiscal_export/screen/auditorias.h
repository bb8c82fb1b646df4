#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

struct EstadoExportacao;

// The answer of a check run before a file is written: whether the run may go on,
// and the message for the screen to show when it may not.
struct ResultadoAuditoria {
    bool podeSeguir = true;
    QString mensagem;
};

// No document of the period may be left not authorised, in contingency or refused.
ResultadoAuditoria AuditaNFNaoAutorizada(db::Connection& conexao, const EstadoExportacao& estado);

// Notes whether the period has SAT coupons; it never stops the run.
void ChecaSAT(db::Connection& conexao, EstadoExportacao& estado);

} // namespace nvx::fiscal_export
