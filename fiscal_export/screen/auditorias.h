#pragma once
#include "fiscal_export/screen/ajustesfiscais.h"

#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

struct EstadoExportacao;

// The answer of a check run before a file is written: whether the run may go on,
// the messages for the screen to show, one box each, when it may not, and the
// corrections of stored data it found (applied later, only when agreed).
struct ResultadoAuditoria {
    bool podeSeguir = true;
    QStringList mensagens;
    AjustesFiscais ajustes;
};

// The item tables an audit goes through, in this order.
inline const char* const kTabelasItens[] = {"MOVCLI", "MOVFOR", "MOVFIL"};

// The items of the period without a product type in the item table `vNomeArq`
// (one of kTabelasItens): a product with a registered type gives the repair of those
// rows as an adjustment, any other a line of the message in `linhas`. Answers the
// types the repairs would give.
QStringList ChecaTpProd(db::Connection& conexao, const EstadoExportacao& estado, const QString& vNomeArq,
                        QStringList& linhas, AjustesFiscais& ajustes);

// Every item of the period must carry a product type and every type used must be
// completely registered for the company's tax regime `crt` (EMPRESA.CRT). Reads only:
// the rows it could give their product's type come back as adjustments.
ResultadoAuditoria AuditaTpProd(db::Connection& conexao, const EstadoExportacao& estado, int crt);

// No document of the period may be left not authorised, in contingency or refused.
ResultadoAuditoria AuditaNFNaoAutorizada(db::Connection& conexao, const EstadoExportacao& estado);

// Every fiscal printer of the branch must have a Z reduction for each day it has
// coupons in the period; one message per printer that has not. A printer found
// notes that the run exports coupon data.
ResultadoAuditoria ChecaNVCASH(db::Connection& conexao, EstadoExportacao& estado);

// Notes whether the period has SAT coupons; it never stops the run.
void ChecaSAT(db::Connection& conexao, EstadoExportacao& estado);

} // namespace nvx::fiscal_export
