/*
 * Builds a small dialog that asks for an order-file number and for which orders to show. The OK
 * handler lets it close with mrOk only when the text is a whole number of zero or more, so
 * numero() can convert the same text again without its own check.
 */
#include "exchange/webshop/tfrmnarqsite.h"
#include "core/forms/componentes.h"
#include "platform/ui/ui.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace nvx::exchange::webshop {

TFrmNArqSite::TFrmNArqSite(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmNArqSite"));
    setWindowTitle(QStringLiteral("Lista de Pedidos do Site"));
    setFixedSize(260, 130);
    auto* campos = new QWidget(this);
    auto* f = new QFormLayout(campos);
    nArq = new QLineEdit(campos);
    nArq->setObjectName(QStringLiteral("nArq"));
    // Nine digits reach 999999999 at most, which still fits an int, so toInt cannot overflow.
    nArq->setMaxLength(9);
    RGMostrar = new QComboBox(campos);
    RGMostrar->setObjectName(QStringLiteral("RGMostrar"));
    RGMostrar->addItems({QStringLiteral("Todos"), QStringLiteral("Abertos"), QStringLiteral("Enviados"),
                         QStringLiteral("Pedidos"), QStringLiteral("Finalizados")});
    f->addRow(core::CriaRotulo(campos, "", "Nr Arquivo SNV:"), nArq);
    f->addRow(core::CriaRotulo(campos, "", "Mostrar:"), RGMostrar);
    static_cast<QBoxLayout*>(layout())->insertWidget(0, campos);
}

int TFrmNArqSite::numero() const
{
    return nArq->text().trimmed().toInt();
}

void TFrmNArqSite::BtnOKClick()
{
    bool ok = false;
    const int n = nArq->text().trimmed().toInt(&ok);
    // Blank text fails the conversion and is refused too; "-5" converts, hence the separate sign
    // test. Zero is accepted.
    if (!ok || n < 0) {
        ui::warning(QStringLiteral("Número inválido"));
        nArq->setFocus();
        return;
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::exchange::webshop
