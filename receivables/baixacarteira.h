#pragma once
// The wallet titles of a customer settled by the payments brought ("Baixa de Títulos
// em Carteira") as one step: the receipt, the payments as new receivables with their
// cash rows, the titles closed or reduced while still open as listed, the store
// credit used or given, and the receipt's lines. Any failure leaves nothing.
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// A payment received; `opcao` 0 forecast ("Prever"), 1 realised, 2 reconciled.
struct PagamentoCarteira {
    QString fpg, ndocto, compl_;
    QDate dtvencto;
    Currency valor;
    int opcao = 0;
};

// A title of the list as listed, with what the user typed.
struct TituloCarteira {
    int nreg = 0;
    int nped = 0;
    int nf = 0;
    QString filial, tipo, ndocto, serie, descr, vendedor;
    double comissao = 0;
    QDate dtvencto;
    Currency valor, valorpg, juros, multa;
    Currency total() const { return valorpg + juros - multa; }
};

struct BaixaCarteira {
    QString cliforn, nomeCliente, filial, conta, descricao, usuario, caixa;
    QDate dtBaixa;     // the write-off date
    QDate hoje;        // the workstation's date
    QDate dataPainel;  // the payment panel's due date
    QList<PagamentoCarteira> pagamentos;
    QList<TituloCarteira> titulos; // only rows with a principal above zero take part
    Currency credCliente;          // credited to the customer
    QString vendedor;              // of the last title row posted
    double comissao = 0;
    QString atCobranca;            // the customer's collection agent, and its bonus
    double bonusCobranca = 0;
    bool parcelaUnica = false;     // BASE.PARC_UNICA
};

// Which field a refusal puts the focus on.
enum class CampoBaixa { Nenhum, Cliente, Descricao, Conta, Recebimentos };
struct ChecagemBaixa {
    QString mensagem; // empty: may be posted
    CampoBaixa campo = CampoBaixa::Nenhum;
};

// The checks before posting, in order, with the open balance and the customer's
// available store credit as the screen has them.
ChecagemBaixa ChecaBaixaCarteira(const BaixaCarteira& b, Currency saldoAberto, Currency creditoDisponivel);

// Posts in one transaction of `conexao` and answers the receipt number. Raises
// ErroBaixa (TituloAlterado) when a title is no longer open as listed, the store
// credit's own refusals, and whatever the database raises.
int PostaBaixaCarteira(db::Connection& conexao, const BaixaCarteira& b);

} // namespace nvx::receivables
