#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

namespace nvx::db {
class Connection;
}

// The receipt work table of a branch (AXRECLV), shared by the screens "Ped Cliente x
// Recebimento" and "Recebimento por Localização": what was received since the last
// run, matched to the waiting orders by authorisation date with the rest for the
// shelf ("Cliente"), or product by product to the shelf ("Estoque").
namespace nvx::shipping::atendimento {

enum class DestinoRecebimento { Cliente, Estoque };

// The code of the rows that go to stock.
QString CodigoEstoque();

struct GeracaoRecebimentos {
    bool ok = false;
    QString erro;   // the message shown; nothing was changed
    int linhas = 0; // rows written
};

// The run: one transaction under the branch's run lock ("AXRECLV" + branch, the same
// for both screens). Reads the branch's supplier receipts (operations '5' and '6'
// without institution) and transfers in ('A') numbered above the table's newest
// receipt, and those at or below it that committed late (no run recorded them in
// AXRECLIDO, none older than the first header recorded there); sums them per
// product; replaces the branch's rows and records the headers read.
GeracaoRecebimentos GeraRecebimentos(db::Connection& c, const QString& filial, DestinoRecebimento destino,
                                     const std::function<void(int, int)>& progresso = {});

// The reads of a run, also measured bare: the receipt headers the run reads (the
// branch, `maiorped`, the branch twice), the products received since `maiorped` with
// their data (parameters for the branch and that number), and the branch's waiting
// items by product and authorisation (the branch twice).
QString SqlHeadersRecebimento();
QString SqlProdutosRecebidos();
QVariantList ParametrosProdutosRecebidos(const QString& filial, int maiorped);
QString SqlAguardandoRecebimento();
// What the open picking rows hold per product, order and party.
QString SqlApanhaPendente();
// The writes of a run: a header recorded as read (branch, header, time) and `linhas`
// rows of the table, each with the columns CLIFORN, NPED, NBOOK, PUBLISHER, SHORTN,
// ISBN, TITLE, SECAO, QTDE, NPEDFF, PRLISTA, PRUNIT, ENTREGA, LOCEST, FILIAL; a run
// writes its rows LoteRecebimento to a statement.
QString SqlRegistraHeaderLido();
QString SqlInsereRecebimento(int linhas = 1);
inline constexpr int LoteRecebimento = 50;

// The range of receipt headers of the branch's current rows (0 when none).
struct FaixaRecebimento {
    int menorped = 0;
    int maiorped = 0;
};
FaixaRecebimento LeFaixaRecebimento(db::Connection& c, const QString& filial);

// The text of `Inicio`/`Fim` for receipt header `nped`: "Ped " + number + "  NF " +
// invoice + " " + date + "  " + time, then " - " + the party's name when known (a
// branch for a code of three characters or fewer, else a supplier).
QString TextoCabecalhoRecebimento(db::Connection& c, int nped);

} // namespace nvx::shipping::atendimento
