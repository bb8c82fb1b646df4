/*
 * Applies hand corrections to the cut-off tables, keyed by branch and product, plus operation and
 * holder for a breakdown row. The product functions group several statements in a transaction,
 * while the breakdown ones run a single statement. All four pass a row count to one check, which
 * throws a conflict when nothing matched.
 */
#include "stock/inventario/posicaocorte.h"

#include "core/bib/bib_estoque.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

namespace nvx::stock {

namespace {

// A change that found no row: another workstation removed it meanwhile.
void exigeLinhaCorte(int linhas)
{
    if (linhas == 0)
        throw db::DbError::ofKind(db::DbError::Kind::Conflict);
}

// Binds last and in this order; the update puts its quantity before these four values.
const QString kChaveDetalheCorte = QStringLiteral(" where filial = ? and nbook = ? and op = ? and cliforn = ?");

} // namespace

void GravaPosicaoCorte(db::Connection& conexao, const QString& filial, const QString& nbook, int disp, double preco)
{
    db::Transaction t(conexao);
    exigeLinhaCorte(conexao.exec(QStringLiteral("update est_corte set disp = ?, preco = ? where filial = ? and nbook = ?"),
                                 {disp, preco, filial, nbook}));
    // Runs after the update because SDANT depends on the new DISP: 10 + OUTS 2 + EXAME 3 - CONSIG
    // 4 gives 11.
    Bib::RecompoePosicaoCorte(conexao, filial, nbook);
    t.commit();
}

void ExcluiPosicaoCorte(db::Connection& conexao, const QString& filial, const QString& nbook)
{
    db::Transaction t(conexao);
    // The count goes unchecked here, since a product may have no holders.
    conexao.exec(QStringLiteral("delete from est_corte_csg where filial = ? and nbook = ?"), {filial, nbook});
    exigeLinhaCorte(conexao.exec(QStringLiteral("delete from est_corte where filial = ? and nbook = ?"), {filial, nbook}));
    t.commit();
}

void GravaQtdeDetalheCorte(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& op,
                           const QString& cliforn, int qtde)
{
    // EXAME, CONSIG and SDANT keep their old values until GravaPosicaoCorte runs for the product.
    exigeLinhaCorte(conexao.exec(QStringLiteral("update est_corte_csg set qtde = ?") + kChaveDetalheCorte,
                                 {qtde, filial, nbook, op, cliforn}));
}

void ExcluiDetalheCorte(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& op,
                        const QString& cliforn)
{
    exigeLinhaCorte(conexao.exec(QStringLiteral("delete from est_corte_csg") + kChaveDetalheCorte,
                                 {filial, nbook, op, cliforn}));
}

} // namespace nvx::stock
