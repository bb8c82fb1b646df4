#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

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

// Runs `sql`, whose "%1" takes a list of bound values, for every value of `chaves`,
// a few hundred at a time on the data module's connection, handing each row read to
// `linha`; a ":filial" in the text takes the working branch.
void LeEmLotes(const QString& sql, const QList<QVariant>& chaves, const std::function<void(nvx::db::DataSet&)>& linha);

// The products of the NBOOK values of `itens`, keyed by code.
QHash<QString, ProdutoItem> ProdutosDosItens(nvx::db::DataSet& itens);
// LOCEST in the working branch of the products in column `campo` of `itens`.
QHash<QString, QString> LocaisDosItens(nvx::db::DataSet& itens, const QString& campo = QStringLiteral("NBOOK"));

} // namespace Bib
