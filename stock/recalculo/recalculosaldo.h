#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace nvx::db {
class Connection;
}

// The rebuild of the stock rows (ESTOQUE) of a branch from what was recorded: the
// write-off links between movement items and the quantity columns, while the shop
// keeps selling. A transaction first locks the stock rows it rebuilds (created when
// missing) in code order and only then reads the movements, so a posting of those
// products waits for the rebuild and then adds its own movement to the rebuilt row;
// the rows are written with the computed values at the end, never zeroed first, and
// a failure leaves its products exactly as they were. In a run over the whole branch
// on the server a product of many items is read first and its row held only for the
// write, which goes ahead only if the row is still at the version the run first read
// (a posting changes its products' rows); otherwise it is rebuilt again, row first.
// There two connections of the run's own read the coming batches while a batch writes;
// a batch takes what was read for it only when its rows, once held, are still as the
// run's first reading found them, and otherwise reads again itself.
namespace nvx::stock {

// Where the work on one product stands, for the screen's gauge and labels.
struct ProgressoRecalculo {
    int barra = 0;
    int maximo = 2000;
    QString rotina;
    int item = 0;
    int itens = 0;
};

enum class RotinaRecalculo {
    Saldo,            // links of supplier and customer items, every column
    Consignacao,      // consignment links rebuilt by invoice, CONSIG
    Exame,            // exam links rebuilt by invoice, EXAME
    Reserva,          // RESERVA from the open reservations and orders
    PedidoFornecedor, // QTPED from the open supplier and branch orders
};

struct ResultadoRecalculo {
    int recalculados = 0;
    // "código: mensagem" of each product whose rebuild failed (left as it was).
    QStringList falhas;
    // Items that found no earlier item by invoice and were written off the item
    // their stored link names.
    int vinculosDiretos = 0;
    bool interrompido = false;
};

class RecalculoSaldo {
public:
    // `fimMovimento`: movements and orders dated up to and including that day count.
    RecalculoSaldo(db::Connection& conexao, const QString& filial, const QDate& fimMovimento);
    ~RecalculoSaldo();

    // Called as the work on a product advances; the screen shows it and keeps painted.
    std::function<void(const ProgressoRecalculo&)> aoProgredir;
    // Asked between products: true stops the run there.
    std::function<bool()> interromper;
    // After each product of a run, done or failed, with how many are behind.
    std::function<void(int feitos, const QString& nbook)> aoTerminarProduto;
    // When a transaction has just taken the stock rows it rebuilds: they are held until
    // the product, or the batch, is done.
    std::function<void()> aoTravar;

    // One product, in one transaction; raises the database error when it fails (then
    // nothing of it was kept). A deadlock with a posting is tried once more.
    void RecSdProduto(const QString& nbook);
    void RecalcConsig(const QString& nbook);
    void RecalcExame(const QString& nbook);
    void RecalcReserva(const QString& nbook);
    void RecalcPedFF(const QString& nbook);
    void recalcula(RotinaRecalculo rotina, const QString& nbook);

    // The general rebuild takes this many products a transaction: their rows are held
    // together for the tenth of a second or so the batch takes. A batch that fails is
    // rolled back and its products are rebuilt one a transaction, so only a product
    // that fails on its own is left as it was. The file engine holds its whole file for
    // a transaction, so there a batch is smaller; on the server a batch's fixed cost
    // (its statements, its round trips) is shared by more products.
    int produtosPorTransacao = 100;
    // In a run over the whole branch on the server a batch is also cut before its
    // products' movement items (as the run's first reading of the branch counted them)
    // pass this many, so that products of few items go many a batch and products of
    // many go fewer, each batch holding its rows for about as long (0: no such cut).
    int itensPorTransacao = 0;
    // The list given to `executa` is every product of the branch in code order (the
    // general mode over everything): on the file engine a batch is then read by the
    // range from its first code to its last, one index range a table instead of one
    // probe per product. What the range holds beyond the batch is read and left alone.
    // On the server the batches are taken in the order of the products' first items
    // instead, so each batch reads a few short runs of the item tables' pages.
    bool todaAFilial = false;
    // In a run over the whole branch, a product with more items than this in the
    // customer or the supplier table is rebuilt in a transaction of its own: a batch
    // holding it would hold its neighbours' rows for as long as its many items take.
    int itensParaSozinho = 2000;

    // Every product in order; a failure is noted and the run goes on with the next.
    ResultadoRecalculo executa(const QStringList& produtos, RotinaRecalculo rotina);

    // Items written off through their stored link since the engine was made.
    int vinculosDiretos() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace nvx::stock
