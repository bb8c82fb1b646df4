/*
 * Lays out the list of order items for one product, with the product heading on top and a quantity
 * total below, using the shared column helpers. The rows come from the caller's dataset, which
 * must outlive the form.
 */
#include "catalog/tfrmrfichaped.h"
#include "catalog/colunasrelatorio.h"

namespace nvx::catalog {

TFrmRFichaPed::TFrmRFichaPed(db::DataSet& pedidos, const QString& produto, const QString& titulo, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRFichaPed"));
    setWindowTitle(QStringLiteral("Livros Pedidos ao Fornecedor"));
    QR.title = titulo;
    QR.setData(&pedidos);
    AdicionaCabecalhoProduto(*this, QStringLiteral("Livros Pedidos ao Fornecedor"), produto);
    AdicionaColunas(*this, {{"dtped", "Data", 0, 70},
                            {"nped", "Pedido", 72, 60, 0},
                            {"cliforn", "Fornecedor", 140, 60},
                            {"nome", "", 202, 280},
                            {"usuario", "Operador", 486, 90},
                            {"qtde", "Qtde", 580, 50, 0},
                            {"filial", "Filial", 640, 40}});
    // The total's 580 and 50 repeat the position and width of the qtde column, and 486 is where
    // usuario starts; move them together.
    AdicionaTotal(*this, "qtde", 486, 580, 50);
}

} // namespace nvx::catalog
