#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::audit {

// The purchase items whose product type or NCM disagrees with the product's current
// registration, and their correction before the fiscal files are written. Only items
// of operations dated after the branch's fiscal lock are listed or corrected; items of
// the company's own authorised documents are never rewritten, since their signed XML
// carries them.

// One listed product: its registration and a (type, NCM) pair met on the supplier's
// items. A product is listed once per distinct pair.
struct DiferencaTpProd {
    QString nbook, titulo, tpprod, unid, nomeTipo, ncm;
    QString movTipo, movNcm;
};

struct DiferencasTpProd {
    std::vector<DiferencaTpProd> linhas;
    // Pairs that differ on items on or before the fiscal lock, which are not corrected.
    int anterioresTrava = 0;
};

// The differences on the items of supplier `cliforn`, by product code. `trava` is
// the fiscal lock date (invalid: none).
DiferencasTpProd DiferencasFornecedor(db::Connection& conexao, const QString& cliforn, const QDate& trava);

// What a correction did.
struct CorrecaoTpProd {
    int produtos = 0;            // products whose items were rewritten
    int itensAutorizados = 0;    // differing items of own authorised documents, kept
    QStringList semNCM;          // "Tipo de produto <código> sem NCM cadastrado", once a type
};

// Brings the items after the lock of each product (of every supplier) in line with the
// product's type and that type's NCM, in one transaction for the whole list: a failure
// leaves every item as it was. Each product corrected is logged ("AudTpProd", the
// supplier, the product). A type without NCM is reported and its products skipped.
CorrecaoTpProd CorrigeTpProd(db::Connection& conexao, const QString& cliforn, const std::vector<DiferencaTpProd>& linhas,
                             const QDate& trava);

} // namespace nvx::fiscal_export::audit
