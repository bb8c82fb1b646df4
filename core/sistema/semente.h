#pragma once
#include <QString>
#include <QtGlobal>

namespace nvx::db {
class Connection;
}

namespace nvx::core {

// Codes of the rows a new installation starts with.
inline const QString FilialInicial = QStringLiteral("001");     // the first branch
inline const QString CodigoConsumidor = QStringLiteral("000001"); // the consumer customer
inline const QString VendedorBalcao = QStringLiteral("BALCAO");   // the counter's salesperson
inline const QString SistemaVersao = QStringLiteral("NVX");     // CTRVER.CODIGO of the title "nvx"

// The rows a working installation needs before anyone logs in: the system row BASE,
// the version row of the title, the first branch (EMPRESA and its party row), this
// workstation's CFG row marked as the server workstation with its cash register
// number, the counter's salesperson, the consumer customer (sold by the counter), the
// currency "R$", the product status codes, the payment forms the program names
// ("R$" cash, "CL" store credit), the NF-e payment and card-brand codes, the states,
// the one row of VER_IMPOSTOS and the support user (Suporte/Usuario of the
// installation settings) with every right and no password: its first login sets it.
// With them the first counter sale can be finished at once.
//
// Each row is inserted only when missing, so a second run adds nothing. All of it is
// one transaction: a failure leaves the database as it was and raises DbError with a
// Portuguese message. No row holds a password, key or token.
// The municipalities and countries come from the tables the program ships.
void semeiaInstalacao(db::Connection& conn, quint32 nrHD);

} // namespace nvx::core
