#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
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

// The next group number, shared by every screen that groups boletos: above every
// group of AGRFIN and MOVFIN and the last one handed out, 2 for the first group.
qint64 ProximoGrupoBoleto(nvx::db::Connection& conexao);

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

// Takes the group apart: each instalment saved in AGRFIN is reopened when its MOVFIN
// row still exists (same NREG and order) and recreated from AGRFIN otherwise; the
// group boleto `nregBoleto` is withdrawn and the group's AGRFIN rows deleted.
// GrupoAlterado when the group boleto is no longer open; std::runtime_error when the
// group has no saved instalments (nothing would come back).
void DesfazGrupo(nvx::db::Connection& conexao, qint64 grupo, qint64 nregBoleto);

} // namespace nvx::receivables
