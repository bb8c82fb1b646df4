#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// Grouping open boleto instalments of one customer into one boleto, and taking a
// group apart again. Each is one transaction: the instalments are copied into
// AGRFIN under the group number and withdrawn from MOVFIN (BAIXA "E"), and one new
// MOVFIN row carries the group's total; ungrouping puts them back from AGRFIN.

// Another workstation changed one of the rows since they were listed; nothing was
// written.
class GrupoAlterado : public std::runtime_error {
public:
    GrupoAlterado();
};

// An instalment of the list, as the search showed it.
struct ParcelaBoleto {
    qint64 nreg = 0;
    int nf = 0;
    int nped = 0;
    QString compl_;
    Currency valor;
};

// What a group of instalments lists: the invoice numbers (each followed by two
// blanks) and the order numbers of the rows without invoice (each followed by one
// blank), one line per instalment ("NF 123/01 R$1.234,50" or "PED 45/02 R$10,00")
// and the total.
struct ResumoGrupo {
    QString nfs;
    QString peds;
    QString linhas;
    Currency total;
};
ResumoGrupo ResumeGrupo(const std::vector<ParcelaBoleto>& parcelas);
// The group boleto's description: "NF " + invoices, else "Ped " + orders, then the
// customer's name, cut to 70 characters.
QString DescricaoGrupo(const ResumoGrupo& resumo, const QString& nomeCliente);

// The columns that MOVFIN and AGRFIN both have, in MOVFIN's order, without those
// named in `fora`.
QStringList ColunasComunsAgrFin(nvx::db::Connection& conexao, const QStringList& fora);

// The next group number, shared by every screen that groups boletos: above every
// group of AGRFIN and MOVFIN and the last one handed out, 2 for the first group.
qint64 ProximoGrupoBoleto(nvx::db::Connection& conexao);
// `quantos` consecutive group numbers of that counter taken at once; the first.
qint64 ReservaGruposBoleto(nvx::db::Connection& conexao, int quantos);

struct NovoGrupo {
    std::vector<ParcelaBoleto> parcelas; // in list order
    QString cliforn;
    QString filial;
    QString caixa;
    QString descricao;
    QDate dtLcto;     // order date of the first instalment chosen
    QDate vencimento; // the due date confirmed
    QDate dtDocto;    // the server's date
};

// Writes the group and answers its number. Each instalment must still be open,
// without bank number nor group, of the customer and with the value listed: if one
// is not, GrupoAlterado and nothing is written. The order, invoice, salesperson and
// commission of the group boleto come from the first instalment with an order
// number (the last one when none has).
qint64 SalvaGrupo(nvx::db::Connection& conexao, const NovoGrupo& grupo);

// A boleto of the period's issue joining several open instalments of one customer,
// with the numbers it was issued (or typed) with.
struct GrupoEmitido {
    std::vector<qint64> parcelas; // MOVFIN.NREG of the instalments, in list order
    QString cliforn;
    QString codigo, conta; // the settings code and its account
    QString ndocto, nrobanco, descricao;
    QDate vencimento;
    Currency valor;
    // Filled by the recording: the group's number and its new MOVFIN row.
    qint64 numero = 0;
    qint64 nregBoleto = 0;
};

// Writes the groups under consecutive shared group numbers, in list order: each
// instalment, still open and in no group, is copied into AGRFIN and withdrawn, and one
// new MOVFIN row per group is made from its first copy with the boleto's value, due
// date, numbers, settings code and account. The rows are written by one statement per
// block of instalments or groups. GrupoAlterado when an instalment is no longer so
// (nothing kept). Runs in the caller's transaction when there is one.
void GravaGruposEmitidos(nvx::db::Connection& conexao, std::vector<GrupoEmitido>& grupos);

// Takes the group apart: each instalment saved in AGRFIN is reopened when its MOVFIN
// row still exists (same NREG and order) and recreated from AGRFIN otherwise; the
// group boleto `nregBoleto` is withdrawn and the group's AGRFIN rows deleted.
// GrupoAlterado when the group boleto is no longer open; std::runtime_error when the
// group has no saved instalments (nothing would come back).
void DesfazGrupo(nvx::db::Connection& conexao, qint64 grupo, qint64 nregBoleto);

} // namespace nvx::receivables
