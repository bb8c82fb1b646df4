#include "invoicing/cancellation/estoquecancelamento.h"
#include "sales/pedido/estoquelancamento.h"
#include "sales/pedido/estoqueoperacao.h"

namespace nvx::invoicing {

void CancEstoque(sales::EstoqueLancamento& estoque, const QString& vOp, const QString& vOpAnt, const QString& es,
                 const QString& tipoCF, const QString& cliforn, const QString& nbook, const QString& vDi, int vqtde)
{
    const sales::DeltasEstoque d = sales::MovimentoEstoque(vOp, vOpAnt, es, tipoCF, cliforn);
    // Moved as a cancellation ("0"), so that a purchase's reversal never marks the
    // product for the catalog export as an entry would.
    estoque.movimenta(nbook, QStringLiteral("0"), vDi, -vqtde, d);
    // A purchase against a supplier order lowered what was on order: put it back.
    if ((vOp == QLatin1String("5") || vOp == QLatin1String("6")) && vOpAnt == QLatin1String("P"))
        estoque.baixaPedido(nbook, -vqtde);
}

} // namespace nvx::invoicing
