/*
 * Asks why an item will not be served and turns the chosen option into a one-letter code, which
 * the caller reads through Motivo() after mrOk. An option is preselected, so accepting needs no
 * check.
 */
#include "orders/tfrmnaoatend.h"
#include "core/forms/gruporadio.h"
#include "core/forms/glifos.h"

#include <QVBoxLayout>

namespace nvx::orders {

TFrmNaoAtend::TFrmNaoAtend(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmNaoAtend"));
    setWindowTitle(QStringLiteral("Produto Não Atendido"));
    RGMotivo = new core::GrupoRadio(this, "RGMotivo", "Motivo", {"Cancelamento do item", "Produto Esgotado"}, 0);
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertWidget(0, RGMotivo);
    core::LISTA_IMAGENS(this);
}

QString TFrmNaoAtend::Motivo() const
{
    // The code depends on the order of the options in the constructor: index 1 gives "E", and any
    // other index, even none selected, gives "C".
    return RGMotivo->currentIndex() == 1 ? QStringLiteral("E") : QStringLiteral("C");
}

void TFrmNaoAtend::BtnOKClick()
{
    setModalResult(ui::mrOk);
}

} // namespace nvx::orders
