#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace nvx::db {
class Connection;
class Query;
}

// The serving queue of a branch (AXATPED): the branch's available stock handed out to
// the waiting quote items and branch-order items, first authorised first served, and
// the order list built over it; the invoicing of one order reads its queued items and
// writes the queue off inside the sale's own transaction.
namespace nvx::shipping::atendimento {

// The message of an order whose queue is no longer what the list showed.
QString MensagemJaFaturado();

struct GeracaoFila {
    bool ok = false;
    QString erro;    // the message shown; nothing was changed
    int linhas = 0;  // queue rows written
    QDateTime hora;  // the run's time
};

// The queue run: one transaction under the branch's run lock. The waiting items of
// both kinds, by product, authorisation and item, are given the branch's DISP + DP in
// turn, each up to its open quantity (QTDE - QTBAIXA); the branch's old queue is
// replaced whole. Without waiting items the old queue stays ("Não existem itens a
// atender"). `progresso` is told (done, total).
GeracaoFila GeraFilaAtendimento(db::Connection& c, const QString& filial,
                                const std::function<void(int, int)>& progresso = {});

// The statements of a run, also measured bare: the waiting items with their stock and
// product (its parameters for the branch) and the queue row's insert (the columns in
// the order NREG, NPED, NBOOK, DTPED, CONF, CLIFORN, PUBLISHER, ISBN, TITLE, SHORTN,
// QTDE, HORA, ENTREGA, LOCEST, FILIAL).
QString SqlItensEspera();
QVariantList ParametrosItensEspera(const QString& filial);
QString SqlInsereFila();

// The time of the run that made the branch's queue (the HORA every row of a run
// carries); invalid when the branch has none.
QDateTime HoraFila(db::Connection& c, const QString& filial);
// Its statement, with the branch as its one parameter.
QString SqlHoraFila();

// The order list: one row per waiting order of the branch (quotes and the branch
// orders placed on it) with the queue's sums and the band PERC, ordered by NPED;
// `site` keeps the web-shop orders only. Its parameters are :filial and :liberado.
QString SqlListaAtendimento(bool site);
// Sets `q` on the list of the branch and opens it.
void AbreListaAtendimento(db::Query& q, const QString& filial, bool site);

// The band of an order from its sums (nulls as 0): 0 nothing queued, 3 everything
// open covered, 2 from half, else 1. The list computes the same in its statement.
int BandaAtendimento(int tqtde, int tqtbaixa, int tqtnat, int tqtsep);

// One queued item of an order as the order screen receives it.
struct ItemFila {
    qint64 nreg = 0;  // the quote item
    QString nbook, shortn, isbn, tpprod, di, titulo;
    int qtde = 0;
    double prlista = 0, prunit = 0, prcusto = 0;
    double desconto() const;  // 0 for a list price of 0
    double valor() const;     // PRUNIT x QTDE to 2 places
};

// The queued items of the order in the branch's queue, each with its quote item's
// prices and the product's data. Empty, with `erro` set to MensagemJaFaturado(), when
// the order has no queue rows any more or a queued quantity is no longer open on its
// item (QTDE - QTBAIXA).
QList<ItemFila> ItensFilaPedido(db::Connection& c, const QString& filial, int nped, QString* erro);

// The follow-up of the sale, inside its transaction: deletes the order's queue rows
// of the branch and marks a web-shop order (STSITE 99 when the order was delivered
// whole, ENV "F", else 97; ATUALIZAR "S"). Raises sales::RecusaLancamento with
// MensagemJaFaturado() when no row was left to delete. Answers the web-shop status
// set (0 for an order without site number).
int BaixaFilaPedido(db::Connection& c, const QString& filial, int nped);

// The down payment of an invoice of a quote: what the customer paid (MOVFIN by site
// number, by the header's document number or by the order number), and what this
// invoice takes of it: everything on the first invoice, what earlier invoices and
// the freight left on a later one.
struct SinalPedido {
    Currency pago;   // the whole amount paid
    Currency sinal;  // this invoice's down payment; 0 when none
};
SinalPedido CalculaSinal(db::Connection& c, int nped, int nsite, const QString& ndocto, int tqtbaixa,
                         Currency vloutros);

} // namespace nvx::shipping::atendimento
