/*
 * Lets the user pick a salesperson from a grid on DM->Vendedor, whose current row is the result. A
 * double click goes through the same BtnOKClick as the confirmation, so one test covers both.
 */
#include "sales/tfrmselvend.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "sales/camposdialogo.h"

#include <QFrame>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::sales {

using core::DM;

TFrmSelVend::TFrmSelVend(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmSelVend"));
    setWindowTitle(QStringLiteral("Selecione o Vendedor"));
    auto* lay = new QVBoxLayout(this);
    Grid = core::CriaGradeLista(this, &DM->Vendedor, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                 {QStringLiteral("Código"), QStringLiteral("Nome")});
    lay->addWidget(Grid);
    lay->addWidget(Panel1);
    connect(Grid, &QTableView::doubleClicked, this, [this] { BtnOKClick(); });
}

void TFrmSelVend::BtnOKClick()
{
    // With the table closed or empty there is no row to return, so the dialog stays open.
    if (DM->Vendedor.active() && !DM->Vendedor.isEmpty())
        setModalResult(ui::mrOk);
}

} // namespace nvx::sales
