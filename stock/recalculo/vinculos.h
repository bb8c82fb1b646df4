#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

// The write-off links between the movement items of one product, rebuilt in memory:
// each pass reads the product's items once, matches them here and the caller writes
// only the rows whose link columns changed.
namespace nvx::stock {

struct ItemMovimento {
    qint64 nreg = 0;
    qint64 nped = 0;
    int qtde = 0;
    int qtbaixa = 0;
    QString baixa; // null and empty are kept apart in memory, as the passes tell them apart
    qint64 nregant = 0;
    QString opant;
    // Header columns.
    QString op, es, cliforn, cgr, obs, vendedor;
    qint64 nf = 0;
    qint64 nfAnt = 0;
    QDateTime dtped;
    bool doRamo = false;      // the item's branch is the one rebuilt
    bool doCabecalho = false; // the header's branch is
    bool dentroLimite = true; // dated up to the movement limit
    // The link columns as read, to write only what changed.
    int qtbaixaLido = 0;
    QString baixaLido;
    qint64 nregantLido = 0;
    // A mark kept in memory only (a symbolic return's consignment taken).
    bool marcado = false;

    // Null and empty BAIXA both mean open: a row is not rewritten for that alone.
    bool alterado() const
    {
        return qtbaixa != qtbaixaLido || nregant != nregantLido || baixa.trimmed() != baixaLido.trimmed();
    }
};

// Supplier links (MOVFOR) of the general rebuild: returns, purchase returns and
// settlements against consignments and purchases of the same supplier, and what
// cancellations reopen. `itens` are the product's items of the branch up to the limit.
void VinculaFornecedores(std::vector<ItemMovimento>& itens);

// Customer links (MOVCLI): exams, sales and event sends against their returns, sales
// and cancellations. `clienteDoVendedor` maps a salesperson to its customer code
// (credit sales "N" are the salesperson's own).
void VinculaClientes(std::vector<ItemMovimento>& itens, const QHash<QString, QString>& clienteDoVendedor);

// Consignment links rebuilt from the invoices (all dates): returns and settlements
// against consignments of the same invoice, cancellations, symbolic returns. Answers
// how many items kept their stored link for want of an invoice match.
int VinculaConsignacoes(std::vector<ItemMovimento>& itens);

// Exam links rebuilt from the invoices (all dates); answers as above.
int VinculaExames(std::vector<ItemMovimento>& itens);

} // namespace nvx::stock
