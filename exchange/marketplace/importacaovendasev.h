#pragma once
#include "exchange/marketplace/planilhaev.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/reserva.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange::marketplace {

// The marketplace's sales sheet taken in as site orders of the salesperson "EV": per
// marketplace order the customer and its delivery address, the quote header (operation
// "O", status 2, payment form "ES"), one item per copy, the reservations and to-order
// rows, and the cash-book and receivable rows, so that an order is either whole or
// absent. Orders are committed in groups (at most 50 orders or about 100 ms under the
// salesperson's lock), the run's log lines of a group told once it is committed. What
// leaves an order out (its buyer's document, an item not found) is settled before it
// writes; a group runs as one transaction, and when an order fails after writing the
// group is undone and run again with each order under its own savepoint, so that only
// that order is left out. An order whose number already has a header of "EV" is passed
// over before anything of it is touched, so a second run on the sheet changes nothing.
class ImportacaoVendasEV {
public:
    explicit ImportacaoVendasEV(db::Connection& c);
    ~ImportacaoVendasEV();

    // The salesperson "EV" and the payment form "ES", made when missing.
    void GaranteCadastros();

    struct Resultado {
        int linhas = 0;
        int incluidos = 0;
        // Warnings of the to-order list, to be shown after the run.
        QStringList avisos;
    };
    // Runs the whole sheet (already checked by LePlanilhaEV with LayoutVendasEV).
    // `progresso` gets the rows processed, `registra` each line of the run's log.
    Resultado importa(const PlanilhaEV& p, const std::function<void(int)>& progresso,
                      const std::function<void(const QString&)>& registra);

    // The item of a sheet row: the product code, empty when none is found. The
    // registry and catalog are read once per run for each reference, code or ISBN.
    QString AchaProduto(const PlanilhaEV& p, int linha);

private:
    // Codes or numbers a group hands out from one block taken at once in its transaction.
    struct Bloco {
        qint64 proximo = 0, ultimo = -1;
        bool recusado = false; // a block was refused: one by one for the rest of the group
        // The next one; when the block is used up a new one of `quantos` taken by `reserva`
        // (its first, 0 when refused). 0 when there is none.
        qint64 toma(int quantos, const std::function<qint64(int)>& reserva);
        // How many of the block are left unused.
        int sobra() const { return proximo <= ultimo ? int(ultimo - proximo + 1) : 0; }
    };
    // What the orders of one group did, told once the group's transaction is over.
    struct Grupo {
        QSet<int> importados;                        // the numbers with a header of "EV", this group's included
        QStringList log, avisos;                     // the run's lines and the purchase warnings
        std::vector<std::pair<QString, QString>> gravados; // the orders written: number and buyer
        int incluidos = 0;
        bool serieCliente = false, seriePedido = false; // as Memoria's, for orders not committed yet
        bool comSavepoints = false; // each order under a savepoint of its own
        int restantes = 0;           // the group's orders from the one being written on
        Bloco codigos, numeros;      // customer codes and order numbers, without savepoints
        std::vector<sales::ItemReserva> reservas; // the orders' reservations, without savepoints
        QHash<QString, sales::FaltaAPedir> faltas;  // the to-order list's sums of the group's products
    };
    // One marketplace order of the rows [inicio, fim) in the group's transaction (under a
    // savepoint of its own when the group runs with them): true when it was written.
    bool importaPedido(const PlanilhaEV& p, int inicio, int fim, Grupo& g);
    // The orders of one group in one transaction, the first `feitos` of them taken; false
    // when one failed after writing in a group run without savepoints (nothing stays).
    bool importaGrupo(const PlanilhaEV& p, const std::vector<std::pair<int, int>>& pedidos, Grupo& g, size_t& feitos);
    // Of the orders (their first rows and ends), the numbers already stored under "EV".
    QSet<int> numerosImportados(const PlanilhaEV& p, const std::vector<std::pair<int, int>>& pedidos);
    // The registry's and the catalog's rows of the orders' items, read ahead; answers the
    // products of the orders that will be written (none of `importados`).
    QStringList leProdutos(const PlanilhaEV& p, const std::vector<std::pair<int, int>>& pedidos, const QSet<int>& importados);

    db::Connection& c_;
    // What one run reads once: products, customers written, whether the customer and
    // order series were brought up to their highest codes.
    struct Memoria;
    std::unique_ptr<Memoria> m_;
};

} // namespace nvx::exchange::marketplace
