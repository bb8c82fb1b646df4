/*
 * Builds and opens the product search of the registries: LIVROS with its publisher from CLIFORN
 * and the stock, filtered by the condition Bib::CondicaoProdutos makes from the criteria.
 */
#include "catalog/listacadastro.h"

#include "core/bib/bib_busca.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"

namespace nvx::catalog {

// `extra` and `ordem` go into the SQL text as they are, `extra` directly after the condition. The
// test on the publisher's TIPO sits in the left join, not in the condition, so a product without a
// publisher row is still listed.
void AbreListaCadastro(db::Query& q, const Bib::CriteriosProduto& k, const QString& extra, const QString& ordem)
{
    const db::Dialect& d = core::DM->connection().dialect();
    const Bib::CondicaoLivros c = Bib::CondicaoProdutos(d, k);
    core::Ampulheta ampulheta;
    Bib::AbreComCondicao(q,
                         QStringLiteral("select lv.nbook, lv.isbn1, lv.author, lv.title, lv.edition, lv.ano, lv.statcd, "
                                        "lv.moeda, lv.sellpr, lv.ativo, lv.di, lv.publisher, ed.shortn, ed.status, estoque.disp "
                                        "from livros lv left join cliforn ed on (")
                             + Bib::CodigoIgual(d, QStringLiteral("ed.codigo"), QStringLiteral("lv.publisher"))
                             + QStringLiteral(" and ed.tipo = 'F')") + Bib::JuncaoEstoque(d, c.juncao)
                             + c.sql + extra + (k.codigo.isEmpty() ? QStringLiteral(" order by ") + ordem : QString()),
                         c, core::principal().vFilial);
}

} // namespace nvx::catalog
