/*
 * Lays out the list of reserved quantities for one product, with the product heading on top and
 * the quantity total below, using the shared column helpers. The caller's dataset supplies the
 * rows and must outlive the form.
 */
#include "catalog/tfrmrfichares.h"
#include "catalog/colunasrelatorio.h"
#include "platform/base/utf8.h"

namespace nvx::catalog {

TFrmRFichaRes::TFrmRFichaRes(db::DataSet& reservas, const QString& produto, const QString& titulo, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRFichaRes"));
    setWindowTitle(u8("Reservas de Orçamento"));
    QR.title = titulo;
    QR.setData(&reservas);
    AdicionaCabecalhoProduto(*this, QStringLiteral("Reservas"), produto);
    AdicionaColunas(*this, {{"dtped", "Data", 0, 70},
                            {"nped", "Pedido", 72, 60, 0},
                            {"cliforn", "Cliente", 140, 60},
                            {"nome", "", 202, 300},
                            {"usuario", "Vendedor", 506, 90},
                            {"qtde", "Qtde", 600, 50, 0}});
    // 600 and 50 repeat the qtde column's position and width, so the sum stands under its figures;
    // 506 is the start of usuario.
    AdicionaTotal(*this, "qtde", 506, 600, 50);
}

} // namespace nvx::catalog
