#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

// The customers' store credits (CREDCL) kept by the finance desk: listed by criteria,
// manual credits added, changed and deleted, a credit committed to an open receivable
// instalment (split when the instalment takes less than the credit), and the
// instalments a credit covered whole written off. Every writer needs the right FIN,
// is one transaction with its LOGUS row, and writes only over the rows as they were
// read: a row changed meanwhile on another workstation raises RecusaCaixa and
// nothing is written.
namespace nvx::cash {

struct CriteriosCreditos {
    QString cliforn, nf, filial;
    QDate inicio, fim; // each only when valid
    bool todos = false; // closed credits too
};

// Opens `q` on every column of CREDCL under the criteria given, values bound. A
// document number that is not a number is left out (the caller has said so).
void AbreCreditos(db::Query& q, const CriteriosCreditos& c);

// Closes the committed credits whose instalment was received meanwhile, in one
// statement; no cash-book row is written (the instalment's receipt wrote it).
// Answers how many were closed.
int FechaCreditosRecebidos(db::Connection& c);

struct DadosCredito {
    QString cliforn, filial, descricao;
    QString nf; // empty: none
    QDate data;
    Currency valor;
};

// "Os campos Cliente, Filial, Descrição, Data e Valor são obrigatórios" when one of
// them is missing (or the value is 0); empty when all are given.
QString FaltaCampoCredito(const DadosCredito& d);

// A manual credit: its NREG from the table's counter; answers it.
int IncluiCreditoManual(db::Connection& c, const DadosCredito& d);
// A manual open credit changed. A new value changes the credit with it while
// nothing of it was committed and the row is whole (credit equal to its value, not
// the rest of a split); otherwise a new value is refused ("Só é possível alterar
// crédito em aberto").
void AlteraCreditoManual(db::Connection& c, int nreg, const DadosCredito& d);
// Deletes an open manual credit with nothing used on it or on its cash-book row,
// and that cash-book row, in one conditional statement set.
void ExcluiCreditoManual(db::Connection& c, int nreg);

// What the commitment dialog read and what the user typed.
struct Empenho {
    int nregCredito = 0;
    Currency credito, vlbaixa; // the credit as read
    int nregFin = 0;
    Currency vldesc, vlvencto; // the instalment as read
    QString descricaoFin;      // the instalment's description, as edited
    Currency anterior;         // the amount already applied to the instalment shown
    Currency utilizado;        // the amount now applied
};

// Applies the amount to the instalment (its discount and net payment) and to the
// credit; an amount below the credit splits it, the rest going to a new open row
// ("SALDO - " + description). Answers the NREG of that new row, 0 without split.
int EmpenhaCredito(db::Connection& c, const Empenho& e);

// The amount typed checked against the credit and the instalment; empty when it fits.
QString ConfereCreditoUtilizado(Currency utilizado, Currency credito, Currency vldesc, Currency anterior,
                                Currency vlvencto);

// The "SALDO - " description of the rest of a split credit: one prefix only.
QString DescricaoSaldo(const QString& descricao);

// For the credits given (NREG), the committed instalments whose net payment is 0
// are written off with their credits, each instalment with its cash-book rows and
// credits in one transaction. Answers how many credits were closed.
int BaixaCreditosZerados(db::Connection& c, const QList<int>& nregs);

} // namespace nvx::cash
