/*
 * Stores the active flag of a list of products in one transaction and hands each product whose row
 * changed to RecalculaEstoque.
 */
#include "catalog/ativacaoprodutos.h"

#include "core/bib/bib_estoque.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::catalog {

int GravaAtivacao(db::Connection& conn, const std::vector<AtivacaoProduto>& produtos)
{
    // Read once, so that all rows changed in one run carry the same time.
    const QDateTime agora = core::principal().fDataHoraServidor->pegaDataHora();
    int mudados = 0;
    db::Transaction t(conn);
    for (const AtivacaoProduto& p : produtos) {
        // Compared in the statement: the row as stored now, not as it was listed.
        const int n = conn.exec(QStringLiteral("update livros set ativo = ?, dtatual = ?, cadlocal = 'S' "
                                               "where nbook = ? and (ativo is null or ativo <> ?)"),
                                {p.ativo, agora, p.nbook, p.ativo});
        // Zero rows means the flag already matched or the code was not found: nothing to
        // recalculate or count.
        if (n > 0) {
            Bib::RecalculaEstoque(conn, p.nbook, p.di);
            ++mudados;
        }
    }
    t.commit();
    return mudados;
}

} // namespace nvx::catalog
