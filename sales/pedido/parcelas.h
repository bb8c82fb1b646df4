#pragma once
#include "platform/base/currency.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace nvx::db {
class Connection;
}

// The payment buffer DM->AxPgto as the posting reads it: instalments laid out for a
// payment form, and two checks on the rows before a document is issued. The buffer
// lives in memory only: its rows are never written to the table axpgto.
namespace nvx::sales {

// While one is alive (on its thread), GeraParcelas and the postings of financeiro.h
// read each payment form's row once and keep it: for a run that posts many payments
// in forms nobody changes meanwhile. Runs nest; the innermost serves.
class FormasLidas {
public:
    FormasLidas();
    ~FormasLidas();
    FormasLidas(const FormasLidas&) = delete;
    FormasLidas& operator=(const FormasLidas&) = delete;

    struct Forma {
        bool existe = false;
        QString nome, conta;
        bool ctarec = false;
        QVariant prazo1, prazo2; // null when the form leaves them empty
    };
    // The row of the form `codigo`, read now when the memory alive has not read it yet;
    // null when no memory is alive.
    static const Forma* da(db::Connection& c, const QString& codigo);

private:
    QHash<QString, Forma> formas_;
    FormasLidas* anterior_;
};

// The buffer without rows, its rows kept in memory: closed and opened again unless it
// is open so already, unfiltered and not being edited.
void EsvaziaPagamentos();

// The amount truncated to the cent (towards zero).
Currency TruncaCentavos(Currency valor);
// Each of `n` instalments of `total` (at least one), truncated to the cent.
Currency ParcelaTruncada(Currency total, int n);

// Amounts typed by hand in the payment dialogs that differ by 0.001 or less count
// as equal.
bool MesmoValor(Currency a, Currency b);

// Empties the payment buffer and fills it with the instalments of `valor` in form
// `fpg`. Boleto kinds "BR" and "BS" give one row due on `data`. Any other form gives
// `parcelas` rows numbered 1, 2, ... in COMPL, due on the first working day from
// `data` + PRAZO1 + (i - 1) x PRAZO2 (31 and 30 when the form leaves them empty);
// every instalment after the first is the total divided and truncated to the cent,
// and the first takes what is left. Database errors reach the caller.
void GeraParcelas(const QString& fpg, const QString& ndocto, const QDate& data, Currency valor, int parcelas);

// True when the form of every payment row carries an NF-e payment-means code (FPG.TPAG)
// of 01, 02, 03, 04, 05, 10, 11, 12, 13, 17 or 99; the buffer is left on its first row.
bool ValidaFormasPagtoNFe();

// The sum of the deferred payment rows (kinds "RR", "BR" and "DC"); 0 when the buffer
// is closed or empty.
Currency TotalPagtoPrazo();

// Takes the change given back off the cash rows ("R$"), in their order, while change
// remains, so that the rows add up to the sale: a row not above the change left is
// removed and its value counted off; a larger row is lowered by what remains, unless
// `manterMaiores` (the document itself carries the change: NFC-e and SAT), when it
// keeps its value. Answers the change left; the buffer is left on its first row.
Currency TiraTrocoDoDinheiro(Currency troco, bool manterMaiores = false);

// Adds the row of a down payment already recorded (kind "SN", due on `data`, 0 days).
void IncluiPagamentoSinal(const QDate& data, Currency sinal);

// Appends one row of kind `tipo` to the payment buffer laid out by GeraParcelas (a
// loyalty-card credit "CL" after the instalments).
void IncluiPagamento(const QString& tipo, const QString& ndocto, const QString& complemento, const QDate& data,
                     Currency valor);

} // namespace nvx::sales
