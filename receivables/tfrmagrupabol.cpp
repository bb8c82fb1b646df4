/*
 * Lays out a small fixed-size dialog by absolute coordinates and starts its labels at neutral
 * values: "0,00" for the amount, empty text for the list and the message. The form checks nothing
 * and stores nothing: confirming just ends it with mrOk, so the chosen date has to be read from
 * the public DtVencto.
 */
#include "receivables/tfrmagrupabol.h"
#include "core/forms/componentes.h"
#include "platform/base/utf8.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace nvx::receivables {

TFrmAgrupaBol::TFrmAgrupaBol(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmAgrupaBol"));
    setWindowTitle(QStringLiteral("Agrupa Boletos"));
    setFixedSize(360, 300);
    nvx::core::CriaRotulo(this, "LblVencto", "Vencimento:", QRect(16, 12, 80, 16));
    DtVencto = new QDateEdit(this);
    DtVencto->setObjectName(QStringLiteral("DtVencto"));
    DtVencto->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    DtVencto->setCalendarPopup(true);
    // setCalendarPopup(true) has to come first: without the popup, calendarWidget() returns null.
    DtVencto->calendarWidget()->setWindowTitle(QStringLiteral("Selecione a data"));
    DtVencto->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    DtVencto->setGeometry(16, 30, 110, 22);
    nvx::core::CriaRotulo(this, "LblValor", "Valor:", QRect(200, 12, 60, 16));
    LblValorBol = nvx::core::CriaRotulo(this, "LblValorBol", "0,00", QRect(200, 33, 140, 16));
    LblValorBol->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbPed = nvx::core::CriaRotulo(this, "lbPed", "", QRect(16, 62, 328, 130));
    lbPed->setWordWrap(true);
    lbPed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbMensagem = nvx::core::CriaRotulo(this, "lbMensagem", "", QRect(16, 196, 328, 56));
    lbMensagem->setWordWrap(true);
    lbMensagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbMensagem->setStyleSheet(QStringLiteral("color: #b00000"));
    BtnOK->setText(QStringLiteral("&Confirmar"));
    // Only x changes; y stays where the base form put the button.
    BtnOK->move(90, BtnOK->y());
    BtnCancelar->move(190, BtnCancelar->y());
}

void TFrmAgrupaBol::BtnOKClick()
{
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::receivables
