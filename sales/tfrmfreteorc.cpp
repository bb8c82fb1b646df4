/*
 * Asks for a carrier and a freight value; OK closes with mrOk without checking either field, so
 * the opener must validate what it reads from them.
 */
#include "sales/tfrmfreteorc.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "sales/camposdialogo.h"
#include "sales/camposnumericos.h"

#include <QFormLayout>
#include <QLineEdit>

namespace nvx::sales {

using core::DM;

TFrmFreteOrc::TFrmFreteOrc(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmFreteOrc"));
    setWindowTitle(QStringLiteral("Inclusão de Frete para Orçamento"));
    QFormLayout* form = FormularioDialogo(*this);
    Transp.cria(this, form);
    Vlfrete = CriaCampoNumero(this, "Vlfrete");
    form->addRow(QStringLiteral("Valor Frete:"), Vlfrete);
    // Shows a carrier already set before the dialog was created.
    MostraTransportadora();
}

void TFrmFreteOrc::MostraTransportadora()
{
    Transp.mostraNome();
}

void TFrmFreteOrc::BtnOKClick()
{
    setModalResult(ui::mrOk);
}

} // namespace nvx::sales
