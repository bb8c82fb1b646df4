/*
 * Asks for the reason of a cancellation through two radio buttons whose group ids are the indexes
 * that itemIndex hands back once the dialog closes with mrOk.
 */
#include "exchange/webshop/tfrmcancsite.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nvx::exchange::webshop {

TFrmCancSite::TFrmCancSite(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmCancSite"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedido"));
    Motivo = new QGroupBox(QStringLiteral("Motivo"), this);
    Motivo->setObjectName(QStringLiteral("Motivo"));
    Motivo->setToolTip(QStringLiteral("Selecione o motivo do cancelamento"));
    itens = new QButtonGroup(this);
    auto* l = new QVBoxLayout(Motivo);
    int i = 0;
    for (const QString& texto : {QStringLiteral("Cancelamento pedido pelo Cliente"),
                                 QStringLiteral("Cancelamento por falta de pagamento")}) {
        auto* r = new QRadioButton(texto, Motivo);
        r->setObjectName(QStringLiteral("Motivo%1").arg(i));
        // The id is the text's position: 0, then 1. TFrmAutSite::Excluir decides by these numbers,
        // so reordering the texts would change the reason recorded.
        itens->addButton(r, i++);
        l->addWidget(r);
    }
    // A reason is checked from the start, so confirming at once yields index 0.
    itens->button(0)->setChecked(true);
    auto* raiz = static_cast<QBoxLayout*>(layout());
    raiz->insertWidget(0, Motivo);
    Motivo->setContentsMargins(8, 8, 8, 8);
    resize(320, 150);
}

int TFrmCancSite::itemIndex() const
{
    return itens->checkedId();
}

void TFrmCancSite::setItemIndex(int i)
{
    // An index with no button gives null and leaves the present choice untouched.
    if (QAbstractButton* b = itens->button(i))
        b->setChecked(true);
}

void TFrmCancSite::BtnOKClick()
{
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::exchange::webshop
