#pragma once
#include "exchange/marketplace/planilhaev.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange::marketplace {

// The marketplace's sales sheet taken in as site orders of the salesperson "EV": per
// marketplace order the customer and its delivery address, the quote header (operation
// "O", status 2, payment form "ES"), one item per copy, the reservations and to-order
// rows, and the cash-book and receivable rows, all in one transaction, so an order is
// either whole or absent. An order whose number already has a header of "EV" is passed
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
    // One marketplace order of the rows [inicio, fim): true when it was written.
    bool importaPedido(const PlanilhaEV& p, int inicio, int fim, const std::function<void(const QString&)>& registra,
                       QStringList& avisos);

    db::Connection& c_;
    // What one run reads once: products, customers written, whether the customer and
    // order series were brought up to their highest codes.
    struct Memoria;
    std::unique_ptr<Memoria> m_;
};

} // namespace nvx::exchange::marketplace
