#pragma once
#include <QHash>
#include <QString>

namespace nvx::db {
class DataSet;
}

// Shared routine unit Bib, theme "item data": what the order reports and text
// documents print per row beside the item buffer, read for all the rows of the
// buffer at once instead of one statement per row.
namespace Bib {

struct ProdutoItem {
    QString title, edition, ano, autor, author;
    QString editora; // the supplier's name of PUBLISHER; empty unless exactly one supplier has the code
};

// The products of the NBOOK values of `itens`, keyed by code.
QHash<QString, ProdutoItem> ProdutosDosItens(nvx::db::DataSet& itens);
// LOCEST in the working branch of the products in column `campo` of `itens`.
QHash<QString, QString> LocaisDosItens(nvx::db::DataSet& itens, const QString& campo = QStringLiteral("NBOOK"));

} // namespace Bib
