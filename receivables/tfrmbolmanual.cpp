/*
 * Builds a small fixed-size dialog on top of TFrmPerg, with the number field between the labels
 * and the moved buttons, and accepts only a number that is not blank.
 */
#include "receivables/tfrmbolmanual.h"
#include "core/forms/componentes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::receivables {

TFrmBolManual::TFrmBolManual(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmBolManual"));
    setWindowTitle(QStringLiteral("Numeração Manual"));
    setFixedSize(380, 170);
    cliente = nvx::core::CriaRotulo(this, "cliente", "Cliente:", QRect(16, 10, 350, 16));
    vencto = nvx::core::CriaRotulo(this, "vencto", "Vencto:", QRect(16, 30, 350, 16));
    nvx::core::CriaRotulo(this, "LblNBol", "Nr Boleto", QRect(16, 58, 100, 16));
    NBOL = new QLineEdit(this);
    NBOL->setObjectName(QStringLiteral("NBOL"));
    // Twelve characters is also the length by which TFrmBxbl::BtnFiltrarClick recognises a bank
    // number.
    NBOL->setMaxLength(12);
    NBOL->setGeometry(16, 76, 140, 22);
    BtnOK->move(100, BtnOK->y());
    BtnCancelar->move(200, BtnCancelar->y());
}

void TFrmBolManual::formShow()
{
    TFrmPerg::formShow();
    // Comes after the base handler, so the field has the focus last.
    NBOL->setFocus();
}

void TFrmBolManual::BtnOKClick()
{
    if (!NBOL->text().trimmed().isEmpty())
        setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::receivables
