#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

// A correction of stored fiscal data that an audit found and would make. The audits
// only read: an adjustment is applied afterwards, when an administrator agrees, with
// the others of the run in one transaction.
struct AjusteFiscal {
    // The finding as the log and the question show it.
    QString texto;
    // The date of the document it changes: only documents dated after the fiscal lock
    // are changed.
    QDate data;
    int nped = 0;
    QString nbook;
    // Runs the statements with their values bound; raises when one fails or finds
    // the document changed since the audit. `trava` is the fiscal lock date (invalid
    // for none), for adjustments that touch rows of several dates.
    std::function<void(db::Connection& conexao, const QDate& trava)> aplica;
};

using AjustesFiscais = QList<AjusteFiscal>;

// The fiscal lock date of the branch (EMPRESA.TRAVAFISCAL); invalid without one. With
// every branch exported together (`filial` empty) the latest lock of them all, so
// that no branch's closed period is changed.
QDate DataTravaFiscal(db::Connection& conexao, const QString& filial);

// The adjustments that may be applied: those of documents dated after the lock.
AjustesFiscais AjustesAplicaveis(const AjustesFiscais& ajustes, const QDate& trava);

// Applies the adjustments (each of a document after the lock `trava`) in one
// transaction, each with a LOGUS row ("AjFiscal") of the logged-in user; a failing
// statement raises and nothing of them stays. Answers how many were applied.
int AplicaAjustes(db::Connection& conexao, const AjustesFiscais& ajustes, const QDate& trava);

} // namespace nvx::fiscal_export
