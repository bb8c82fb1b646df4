#pragma once
// The stock position of the period end, as block K of the SPED Fiscal file and the
// Bloco K text file report it: each product's own stock, its stock on exam with
// customers and the stock consigned by suppliers, per party.
#include <QHash>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

struct PosicaoEstoque {
    QString nbook;
    QString titulo;
    qint64 sdant = 0;
    qint64 exame = 0;
    qint64 consig = 0;
};

// The stock rows of the branch ("" every branch) in product order. `catalogados`:
// only products of the catalog with a registered type, those block 0 declares.
std::vector<PosicaoEstoque> PosicoesEstoque(db::Connection& c, const QString& filial, bool catalogados);

struct ParteEstoque {
    QString cliforn;
    qint64 qtde = 0;
};

// The exam ("1") and consignment ("2") rows with a quantity, by product and kind
// (ChaveParte), each list in party order.
using PartesPorProduto = QHash<QString, std::vector<ParteEstoque>>;
PartesPorProduto PartesEstoque(db::Connection& c, const QString& filial);
QString ChaveParte(const QString& nbook, const QString& op);

// The K200 of the current product's exam or consignment rows: `Op` "1" or "2", the
// party kind "CL" or "FF".
void Bloco_K200(ExecucaoSPED& x, const PosicaoEstoque& p, const PartesPorProduto& partes, const QString& Op,
                const QString& vTipoCF);

} // namespace nvx::fiscal_export::sped
