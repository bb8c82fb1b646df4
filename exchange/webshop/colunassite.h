#pragma once
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace nvx::db {
class Connection;
}

// Rows written from what a shop's file gives: the column names are the program's own,
// every value is bound, and a text longer than its declared column is cut to it (the
// file's fields are wider than some columns).
namespace nvx::exchange::webshop {

using ColunasSite = std::vector<std::pair<QString, QVariant>>;

// The value as the column keeps it: a text cut to the column's declared size.
QVariant CortaColuna(const QString& tabela, const QString& coluna, const QVariant& valor);

// insert into `tabela` (columns) values (...).
void InsereColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas);
// The same, answering the column `chave` of the row written (its automatic key), read
// by the insert itself.
QVariant InsereColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas, const QString& chave);
// The same for several rows of the same columns, in the same order, a few statements
// for them all.
void InsereLinhas(db::Connection& c, const QString& tabela, const std::vector<ColunasSite>& linhas);
// update `tabela` set columns where `condicao` (with its own bound values after them);
// answers the rows changed.
int AtualizaColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas, const QString& condicao,
                    const QVariantList& valoresCondicao);

} // namespace nvx::exchange::webshop
