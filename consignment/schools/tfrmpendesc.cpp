/*
 * Screen for the purchase items still pending for one school, built on TelaPendencias. The school
 * code typed or picked in EdtEscola is the one criterion added here: criteriosCompletos refuses it
 * when blank, selecionaPendencias puts it in the criteria that open Pend, and relatorio prints it
 * with the name as the subtitle.
 */
#include "consignment/schools/tfrmpendesc.h"
#include "consignment/schools/escolas.h"
#include "consignment/schools/pendenciascompra.h"
#include "consignment/schools/tfrmrespendesc.h"
#include "consignment/schools/tfrmrpendesc.h"
#include "core/forms/componentes.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::consignment {

TFrmPendEsc::TFrmPendEsc(QWidget* parent) : TelaPendencias("FrmPendEsc", "Pendências de Compra por Escola", parent)
{
    Criterios->addWidget(core::CriaRotulo(this, "TitEscola", "Escola"), 0, 0);
    EdtEscola = new QLineEdit(this);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setMaxLength(8);
    EdtEscola->setFixedWidth(70);
    core::Maiusculas(EdtEscola);
    Criterios->addWidget(EdtEscola, 0, 1);
    BtnEscola = core::CriaBotao(this, "BtnEscola", "&E", 0, "Selecione a escola");
    // In a dialog Qt lets Enter press an auto-default button; switching that off keeps Enter in a
    // field from opening the school selection.
    BtnEscola->setAutoDefault(false);
    Criterios->addWidget(BtnEscola, 0, 2);
    LblEscola = core::CriaRotulo(this, "LblEscola");
    Criterios->addWidget(LblEscola, 0, 3);
    Criterios->setColumnStretch(3, 1);
    // textChanged also fires when code sets the text, so the name follows the code however it gets
    // into the field.
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { LblEscola->setText(nomeEscola(EdtEscola->text())); });
    Liga(BtnEscola, [this] { escolheEscola(EdtEscola, this); });
}

bool TFrmPendEsc::criteriosCompletos()
{
    // Only a blank code is refused; one made of spaces counts as blank because of the trim.
    if (!EdtEscola->text().trimmed().isEmpty())
        return true;
    ui::showMessage(QStringLiteral("Digite/Selecione uma escola"));
    EdtEscola->setFocus();
    return false;
}

void TFrmPendEsc::selecionaPendencias()
{
    CriteriosPendencia c = criterios();
    c.escola = EdtEscola->text().trimmed();
    AbrePendenciasEscola(Pend, c);
}

std::unique_ptr<core::TFrmModRel> TFrmPendEsc::relatorio(bool resumido)
{
    const QString escola = EdtEscola->text().trimmed() + QStringLiteral(" - ") + LblEscola->text();
    if (resumido)
        return std::make_unique<TFrmResPendEsc>(Pend, escola, this);
    return std::make_unique<TFrmRPendEsc>(Pend, escola, this);
}

} // namespace nvx::consignment
