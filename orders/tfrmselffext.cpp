/*
 * Lets the user pick a row of DM->FFExt; the choice is handed back as that dataset's current
 * record, not as a value.
 */
#include "orders/tfrmselffext.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"

#include <QTableView>
#include <QVBoxLayout>

namespace nvx::orders {

TFrmSelFFExt::TFrmSelFFExt(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmSelFFExt"));
    setWindowTitle(QStringLiteral("Selecione o Fornecedor"));
    resize(420, 300);
    db::Query& ffext = core::DM->FFExt;
    if (!ffext.active())
        ffext.open();
    Grid = core::CriaGradeLista(this, &ffext, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                                {QStringLiteral("Código"), QStringLiteral("Nome")});
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertWidget(0, Grid, 1);
    else
        Grid->setGeometry(8, 8, 404, 240);
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // View rows count from 0 and records from 1, so the first row, 0, is record 1.
        core::DM->FFExt.setRecNo(i.row() + 1);
        BtnOKClick();
    });
}

void TFrmSelFFExt::BtnOKClick()
{
    // With an empty list OK does nothing and the dialog stays open.
    if (!core::DM->FFExt.isEmpty())
        setModalResult(ui::mrOk);
}

} // namespace nvx::orders
