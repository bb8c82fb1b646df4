#pragma once
// The boletos written off by hand ("Baixa de Boletos") as one step: each title
// written off by a conditional update of a title still open as it was listed, the
// remainder of a partial payment, the cash rows, the store credit of the title and
// the single-payment alternatives; any failure leaves nothing.
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// A row of the list: the title as listed and what the user typed.
struct BoletoBaixa {
    int nreg = 0;
    int nped = 0;
    int nf = 0;
    QString tipo, ndocto, serie, descr, vendedor;
    double comissao = 0;
    Currency valor;       // the title's VLPGTO when listed
    Currency valorpg;     // principal written off
    Currency juros;       // interest and fine added
    Currency multa;       // discount given
    Currency descPUnica;  // the single-payment boleto's discount
    Currency total() const { return valorpg + juros - multa; }
};

struct ContextoBaixaBoletos {
    QDate dtBaixa;        // the write-off date
    QDate hoje;           // the workstation's date
    QString nomeCliente;  // as shown beside the customer
    bool parcelaUnica = false; // BASE.PARC_UNICA
};

// The refusal of the typed values before anything is written, empty when they may
// be posted: "A data de baixa não pode ser maior que a data atual", "O valor baixado
// não pode ser maior que o devido", "O valor final não pode ser negativo".
QString ChecaBaixaBoletos(const QList<BoletoBaixa>& linhas, const ContextoBaixaBoletos& ctx);

// Writes off the rows with a principal above zero, in list order, in one transaction
// of `conexao`. Raises ErroBaixa (TituloAlterado) when a title is no longer open as
// listed, and whatever the database raises; nothing is then written.
void BaixaBoletos(db::Connection& conexao, const QList<BoletoBaixa>& linhas, const ContextoBaixaBoletos& ctx);

} // namespace nvx::receivables
