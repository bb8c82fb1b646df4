/*
 * Asks for the reason of a cancellation and closes with mrOk only when MotivoValido accepts the
 * text. Otherwise it tells the rule and returns the focus to the memo with the text kept.
 */
#include "orders/tfrmmotivocanc.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

TFrmMotivoCanc::TFrmMotivoCanc(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmMotivoCanc"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedido/Nota Fiscal"));
    resize(460, 260);
    LblPed = new QLabel(this);
    LblPed->setObjectName(QStringLiteral("LblPed"));
    LblCF = new QLabel(this);
    LblCF->setObjectName(QStringLiteral("LblCF"));
    LblEstorno = new QLabel(this);
    LblEstorno->setObjectName(QStringLiteral("LblEstorno"));
    // The label starts hidden and empty; a caller that needs it has to set its text and also make
    // it visible.
    LblEstorno->setVisible(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Digite o motivo do cancelamento"));
    BtnOK->setText(QStringLiteral("Cancelar"));
    BtnCancelar->setText(QStringLiteral("Sair"));
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) {
        v->insertWidget(0, LblPed);
        v->insertWidget(1, LblCF);
        v->insertWidget(2, LblEstorno);
        v->insertWidget(3, Memo1, 1);
    }
    Memo1->clear();
    LblEstorno->clear();
}

bool TFrmMotivoCanc::MotivoValido(const QString& texto)
{
    // Only the text before the first line break counts, spaces included: "Cliente desistiu" has 16
    // characters and passes, while "Erro" followed by a long second line fails with 4.
    return texto.section(QLatin1Char('\n'), 0, 0).length() >= 15;
}

void TFrmMotivoCanc::BtnOKClick()
{
    if (!MotivoValido(Memo1->toPlainText())) {
        ui::showMessage(QStringLiteral("Digite o motivo do cancelamento com no mínimo 15 caracteres"));
        Memo1->setFocus();
        return;
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::orders
