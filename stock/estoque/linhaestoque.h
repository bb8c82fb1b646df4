#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

// The one way the stock rows (ESTOQUE, key NBOOK + FILIAL) are moved by the purchase,
// exam and stock screens: each change adds to the stored quantities in the statement,
// so workstations moving one row at once never lose each other's units.
namespace nvx::stock {

// The change of each quantity column (may be negative).
struct DeltasEstoque {
    int disp = 0, dp = 0, reserva = 0, qtped = 0, exame = 0, consig = 0, ev = 0, qtsep = 0;
};

// A batch of movements in one branch: the server time and the marketplace codes are
// read once, when the batch is made.
class LinhasEstoque {
public:
    LinhasEstoque(db::Connection& conexao, const QString& filial);

    // One insert ... on conflict do update: a missing row is created with the deltas
    // over zero and the product's DI; an existing one adds them. DTATU is stamped,
    // ATUALIZAR set to "S" and the marketplace columns cleared in the same statement.
    void movimenta(const QString& nbook, const QString& di, const DeltasEstoque& d);
    // The same movement of a row the caller has read (on the server, locked): a plain
    // update adding the deltas, with the same stamp, flag and marks, which the file
    // engine runs for less than the insert; a row not there after all is created as
    // movimenta creates it.
    void movimentaExistente(const QString& nbook, const QString& di, const DeltasEstoque& d);
    // Creates the product's row with every quantity 0 and the DI when missing; an
    // existing row is left as it is.
    void garante(const QString& nbook, const QString& di);

private:
    void leMarketplaces();

    db::Connection& conexao_;
    QString filial_;
    QDateTime agora_;
    QString marketplaces_; // ", COD = null" for each valid code
    QString movimento_;    // the movement's statements with them, made once
    QString atualizacao_;
    bool marketplacesLidos_ = false;
};

// One movement on its own.
void MovimentaEstoque(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& di,
                      const DeltasEstoque& d);

// Locks the stock rows of the products in the branch, in product-code order, for a
// step that reads them before it writes them. Rows that do not exist are not created.
// The file engine holds the whole database for the transaction already.
void TravaLinhasEstoque(db::Connection& conexao, const QString& filial, QStringList nbooks);

// The origin flag of a product by its currency code: "I" (imported) for the code "D",
// otherwise "D" (national).
QString DIMoeda(const QString& moeda);

} // namespace nvx::stock
