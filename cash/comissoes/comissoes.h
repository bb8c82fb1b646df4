#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
}

// The salespeople's commissions and sales by salesperson, computed from the rates
// stored when each operation was posted (CTR.COMISSAO, MOVFIN.COMISSAO). Every date
// and code is a bound value; money is summed exactly. A report's statements read one
// snapshot, so an order moved to another salesperson meanwhile counts wholly before
// or wholly after the move.
namespace nvx::cash::comissoes {

// What a commission counts: what was received, what was billed, or the invoices issued.
enum class Base { Recebimento, Faturamento, EmissaoNF };

struct LinhaResumo {
    QString codigo;
    QString vendedor; // the name, or the code when the name is empty
    Currency vendas;  // net of returns
    Currency comissao;
};

struct Resumo {
    QList<LinhaResumo> linhas;
    Currency vendasBrutas; // "Total do período:"
    Currency devolucoes;   // "Devolução:"
    bool semMovimento = false; // no source row at all ("Não existem vendas neste período")
};

// One line per salesperson, biggest net sales first. "Recebimento": instalments
// written off in the period plus the cash entries of sales due in it; cancelled
// orders are left out of it and of "Emissão NF"; in "Faturamento" a cancellation
// record nets its sale to nothing.
Resumo ResumoComissoes(db::Connection& c, Base base, const QDate& inicio, const QDate& fim);

// The store-credit business: credit instalments written off in the period plus the
// cash entries of the other sales due in it, by salesperson code, in the order added.
Resumo ResumoComissoesCredito(db::Connection& c, const QDate& inicio, const QDate& fim);

struct LinhaDetalhe {
    int nped = 0;
    QString complemento; // the instalment, or "C" for a coupon
    QDate dtped;
    QString op;
    Currency valor; // negated for a return
    double perc = 0;
    Currency comissao;
    QString cliforn;
    QString nome;
    int nf = 0;
    QDate dtvencto;
    QString nrobanco;
};

// The word of an operation on the detail reports ("Venda", "Dev Venda", ...).
QString NomeOperacao(const QString& op);

// The lines of one salesperson, by date then order number.
QList<LinhaDetalhe> DetalheComissoes(db::Connection& c, Base base, const QString& vendedor, const QDate& inicio,
                                     const QDate& fim);

struct LinhaExtrato {
    int nped = 0;
    QString parcela;
    QDate dtlcto;
    QString nome;
    QString telres;
    QDate dtbaixa; // null when not received by the end of the period
    QDate dtpgto;
    Currency valor;
    double taxa = 0; // the stored percent / 100
    Currency comissao; // rounded to four decimals
};

struct TotalExtrato {
    Currency valor, comissao;
};

struct Extrato {
    QList<LinhaExtrato> linhas; // by due date, then customer name
    TotalExtrato devido, aberto, pagoAntes, recAntecipado, recAtrasado;
    TotalExtrato pagoNormal() const;
    TotalExtrato total() const;
    // The share of the value due in the period; 0 when nothing fell due.
    double percentual(const TotalExtrato& t) const;
};

// A salesperson's store-credit instalments due or received in the period and the
// cash entries of the other sales due in it, with the ten totals counted once.
Extrato ExtratoComissao(db::Connection& c, const QString& vendedor, const QDate& inicio, const QDate& fim);

struct LinhaVenda {
    int nped = 0;
    QDate dtDocto;
    QString nome;
    Currency valor;    // negated for a return
    Currency comissao; // negated for a return
};

struct LinhaSintetica {
    int ano = 0, mes = 0;
    bool devolucao = false; // a month's returns, apart from its sales
    QString vendedor, nomeVendedor;
    int pedidos = 0;
    double itens = 0;
    Currency valor, comissao;
};

// Customers' operations by document date, not cancelled: the salesperson's sales
// and returns (by order number), the same by month (sales and returns apart), and
// every salesperson's net figures (each operation counted once, items sold minus
// returned).
QList<LinhaVenda> VendasAnaliticas(db::Connection& c, const QString& vendedor, const QDate& inicio, const QDate& fim);
QList<LinhaSintetica> VendasMensais(db::Connection& c, const QString& vendedor, const QDate& inicio, const QDate& fim);
QList<LinhaSintetica> ResumoVendas(db::Connection& c, const QDate& inicio, const QDate& fim);

} // namespace nvx::cash::comissoes
