#pragma once
#include "platform/base/currency.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

// The alteration of a paid web-shop order: items exchanged, included or reserved
// again in memory on the screen, then written whole (the charge of the difference,
// the items with their reservations, the notes, status 15 and its LOGSITE row) in
// one transaction under the order's row lock, which first checks that the order and
// its items are still as they were read.
namespace nvx::exchange::webshop {

// One item of the order as the alteration screen holds it.
struct ItemPedidoSite {
    int nreg = 0; // 0: included now
    QString nbook, di, baixa;
    int qtde = 0, qtbaixa = 0;
    Currency prunit, prlista;
    bool alterado = false; // ORC.ENV false: changed since the order was opened
    // What an exchange of the item's open part gives back to the stock.
    int liberar = 0;
    // The book and its stock at the logged-in branch.
    QString titulo, autor, edicao, ano, editora, isbn;
    int disp = 0, dp = 0, qtped = 0, reserva = 0;
    // The row as read when the order was opened.
    QString baixaLida;
    int qtdeLida = 0, qtbaixaLida = 0;

    // disp + dp - reserva, never below 0.
    int qtDisp() const { return std::max(0, disp + dp - reserva); }
    // "V" for an invoiced item, else its BAIXA.
    QString bx() const;
    Currency valor() const { return prunit * qint64(qtde); }
};

// The order's items that the shop still shows (ENV true), by NREG, with their books.
std::vector<ItemPedidoSite> ItensPedidoSite(db::Connection& conexao, int nped);

// The sums of the book's stock at the logged-in branch into `item`.
void LeEstoqueSite(db::Connection& conexao, ItemPedidoSite& item);

// The amounts of the order as the screen shows them.
struct TotaisPedidoSite {
    Currency reservado, esgotado, cancelado, vendido, frete, boleto, total, cobrar;
};
TotaisPedidoSite TotaisSite(const std::vector<ItemPedidoSite>& itens, Currency frete, Currency boleto,
                            Currency cobrar);

// The exchange of `item` (neither "C" nor "E") for something else: the quantity that
// leaves it. An item partly invoiced keeps its invoiced part, which becomes a row
// invoiced in full, and its open part becomes a cancelled row appended to `itens`.
// The caller has refused an invoiced item ("2").
int TrocaItemSite(std::vector<ItemPedidoSite>& itens, size_t item);

struct AlteracaoSite {
    int nped = 0;
    int stsiteLido = 0;
    QString envLido;
    std::vector<ItemPedidoSite> itens; // every item read, changed or not, and those included
    QString obs;
    // The charge of the difference, when above 0.
    Currency cobrar, valor;
    QString fpg, codigo;
    QDate data;
    int parc = 1;
};

enum class ResultadoAlteracao {
    Feito,
    FaltaFinanceiro, // an amount to charge without its code
    Alterado,        // the order or its items changed since they were read
    NaoEncontrado
};

// Writes the alteration; nothing is written unless the result is Feito. Warnings of
// the to-order list go to `avisos`.
ResultadoAlteracao GravaAlteracaoSite(db::Connection& conexao, const AlteracaoSite& a, QStringList* avisos = nullptr);

} // namespace nvx::exchange::webshop
