#include "exchange/webshop/colunassite.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include <QStringList>

namespace nvx::exchange::webshop {

namespace {

QVariant cortaColuna(const db::TableDef* t, const QString& coluna, const QVariant& v)
{
    if (!t || v.typeId() != QMetaType::QString)
        return v;
    const db::ColumnDef* c = t->findColumn(coluna);
    if (!c || c->type != db::ColType::Text || c->size <= 0)
        return v;
    return v.toString().left(c->size);
}

} // namespace

QVariant CortaColuna(const QString& tabela, const QString& coluna, const QVariant& valor)
{
    return cortaColuna(core::principal().schema.findTable(tabela), coluna, valor);
}

void InsereColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas)
{
    const db::TableDef* t = core::principal().schema.findTable(tabela);
    QStringList nomes, marcas;
    QVariantList valores;
    for (const auto& [nome, valor] : colunas) {
        nomes << nome;
        marcas << QStringLiteral("?");
        valores << cortaColuna(t, nome, valor);
    }
    c.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, nomes.join(QLatin1Char(',')),
                                                                  marcas.join(QLatin1Char(','))),
           valores);
}

int AtualizaColunas(db::Connection& c, const QString& tabela, const ColunasSite& colunas, const QString& condicao,
                    const QVariantList& valoresCondicao)
{
    if (colunas.empty())
        return 0;
    const db::TableDef* t = core::principal().schema.findTable(tabela);
    QStringList sets;
    QVariantList valores;
    for (const auto& [nome, valor] : colunas) {
        sets << nome + QStringLiteral("=?");
        valores << cortaColuna(t, nome, valor);
    }
    valores << valoresCondicao;
    return c.exec(QStringLiteral("update %1 set %2 where %3").arg(tabela, sets.join(QLatin1Char(',')), condicao),
                  valores);
}

} // namespace nvx::exchange::webshop
