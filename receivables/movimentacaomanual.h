#pragma once
// A charge against a customer entered by hand ("Inclusão de Movimentação
// Financeira"): the cash-book row charging the customer and the open receivable the
// collection screens then treat as any other, written together.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

struct MovimentacaoManual {
    QString cliforn;
    QString fpg;      // "RR" or "BR"; empty when no document type was chosen
    QString ndocto;
    QString descricao;
    QDate vencto;     // the date typed
    Currency valor;   // any sign; 0 is refused
    QString filial;   // the logged-in branch
    QString caixa;    // the workstation's cash register
    QDate hoje;       // the server's date
};

// The five checks of "&OK" in order; the first failure's message, empty when it may
// be written.
QString ChecaMovimentacaoManual(const MovimentacaoManual& m);

// The customer's balance in the cash book: its "D" rows less its "C" rows.
Currency SaldoCaixaCliente(db::Connection& conexao, const QString& cliforn);

// A refusal while writing: nothing was written.
class ErroMovimentacao : public std::runtime_error {
public:
    explicit ErroMovimentacao(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// Writes the CAIXA and MOVFIN rows in one transaction. "Cliente não cadastrado"
// (ErroMovimentacao) for a code that is not a registered customer.
void GravaMovimentacaoManual(db::Connection& conexao, const MovimentacaoManual& m);

} // namespace nvx::receivables
