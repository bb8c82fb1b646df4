/*
 * Builds and runs insert and update statements from lists of column name and value pairs. Table
 * and column names go into the statement text as given, while values travel as bound parameters
 * after each has been fitted to its column through the schema held by the program's principal
 * object. The plain insert is a one-row case of the many-row one, whereas the insert that answers
 * a key builds its own statement. Nothing here opens a transaction, so a caller that needs several
 * calls kept or dropped together must hold one.
 */
#include "exchange/webshop/colunassite.h"
#include "core/sistema/principal.h"
#include "platform/db/sqlparams.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace nvx::exchange::webshop {

namespace {

// Takes the table already looked up, so that a caller with many values searches the schema once. A
// value passes unchanged when the table or column is unknown, the value is not a string, or the
// column is not a text with a positive size.
QVariant cortaColuna(const db::TableDef* t, const QString& coluna, const QVariant& v)
{
    if (!t || v.typeId() != QMetaType::QString)
        return v;
    const db::ColumnDef* c = t->findColumn(coluna);
    if (!c || c->type != db::ColType::Text || c->size <= 0)
        return v;
    // For a size of 10, a text of 12 characters keeps its first 10 and a shorter one stays whole.
    return v.toString().left(c->size);
}

} // namespace

QVariant CortaColuna(const QString& tabela, const QString& coluna, const QVariant& valor)
{
    return cortaColuna(core::principal().schema.findTable(tabela), coluna, valor);
}

void InsereColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas)
{
    InsereLinhas(c, tabela, {colunas});
}

QVariant InsereColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas, const QString& chave)
{
    // The name becomes part of the statement text and cannot be bound, so anything but a plain
    // identifier is refused before a statement is built.
    if (!db::isPlainIdentifier(chave))
        throw std::invalid_argument("Nome de coluna inválido");
    const db::TableDef* t = core::principal().schema.findTable(tabela);
    QStringList nomes;
    QVariantList valores;
    for (const auto& [nome, valor] : colunas) {
        nomes << nome;
        valores << cortaColuna(t, nome, valor);
    }
    QSqlQuery& q = c.select(QStringLiteral("insert into %1 (%2) values (%3) returning %4")
                                .arg(tabela, nomes.join(QLatin1Char(',')), db::placeholders(nomes.size()), chave),
                            valores);
    // The value is taken out before finish() ends the result; no returned row gives an invalid
    // QVariant.
    const QVariant r = q.next() ? q.value(0) : QVariant();
    q.finish();
    return r;
}

void InsereLinhas(db::Connection& c, const QString& tabela, const std::vector<ColunasSite>& linhas)
{
    // Also protects the front() below, which needs at least one row.
    if (linhas.empty())
        return;
    // Rows a statement, so that a whole order's items travel at once without a
    // statement too long for either engine's limit on bound values.
    constexpr size_t PorComando = 50;
    const db::TableDef* t = core::principal().schema.findTable(tabela);
    QStringList nomes;
    for (const auto& coluna : linhas.front())
        nomes << coluna.first;
    const QString tupla = QLatin1Char('(') + db::placeholders(nomes.size()) + QLatin1Char(')');
    const QString inicio = QStringLiteral("insert into %1 (%2) values ").arg(tabela, nomes.join(QLatin1Char(',')));
    for (size_t k = 0; k < linhas.size(); k += PorComando) {
        // 120 rows go out as 50, 50 and 20.
        const size_t fim = std::min(linhas.size(), k + PorComando);
        QStringList tuplas;
        QVariantList valores;
        for (size_t j = k; j < fim; ++j) {
            const ColunasSite& linha = linhas[j];
            if (linha.size() != size_t(nomes.size()))
                throw std::invalid_argument("linhas com colunas diferentes");
            for (qsizetype n = 0; n < nomes.size(); ++n) {
                // Values are matched to columns by position alone, so a row with the same names in
                // another order would fill the wrong columns.
                if (linha[size_t(n)].first != nomes.at(n))
                    throw std::invalid_argument("linhas com colunas diferentes");
                valores << cortaColuna(t, nomes.at(n), linha[size_t(n)].second);
            }
            tuplas << tupla;
        }
        c.exec(inicio + tuplas.join(QLatin1Char(',')), valores);
    }
}

int AtualizaColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas, const QString& condicao,
                    const QVariantList& valoresCondicao)
{
    // An empty set list would not be valid SQL; the answer is the same 0 as when no row matches.
    if (colunas.empty())
        return 0;
    const db::TableDef* t = core::principal().schema.findTable(tabela);
    QStringList sets;
    QVariantList valores;
    for (const auto& [nome, valor] : colunas) {
        sets << nome + QStringLiteral("=?");
        valores << cortaColuna(t, nome, valor);
    }
    // Placeholders are filled in order, and those of the condition come after those of the set
    // list.
    valores << valoresCondicao;
    return c.exec(QStringLiteral("update %1 set %2 where %3").arg(tabela, sets.join(QLatin1Char(',')), condicao),
                  valores);
}

} // namespace nvx::exchange::webshop
