/*
 * A fixed-size dialog that turns two radio groups into the file model and the wallet kind for a
 * bank 001 remittance. Both are read straight from the buttons, so they follow the current
 * selection.
 */
#include "receivables/tfrmrembb.h"

#include "core/forms/gruporadio.h"

#include <QPushButton>

namespace nvx::receivables {

TFrmRemBB::TFrmRemBB(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRemBB"));
    setWindowTitle(QStringLiteral("Remessa - Boleto Banco do Brasil"));
    setFixedSize(330, 250);
    ModArq = new nvx::core::GrupoRadio(this, "ModArq", "Modelo de arquivo a ser gerado",
                                       {"Arq texto BB Cobrança", "CNAB 400 / CBR641", "CNAB 500"}, 0);
    ModArq->setGeometry(12, 8, 306, 88);
    TpCarteira = new nvx::core::GrupoRadio(this, "TpCarteira", "Tipo de Carteira (para carteiras 11 ou 17)",
                                           {"Simples", "Descontada", "BBVendor", "Vinculada"}, 0);
    TpCarteira->setGeometry(12, 100, 306, 100);
    BtnOK->move(70, BtnOK->y());
    BtnCancelar->move(170, BtnCancelar->y());
}

ModeloBB TFrmRemBB::modelo() const
{
    // Index 0 and any index without a case of its own give Texto.
    switch (ModArq->currentIndex()) {
    case 1:
        return ModeloBB::CNAB400;
    case 2:
        return ModeloBB::CNAB500;
    default:
        return ModeloBB::Texto;
    }
}

QString TFrmRemBB::tipoCarteira() const
{
    // The codes stand in the order of TpCarteira's buttons, so index 3, Vinculada, gives "02"; an
    // index outside 0 to 3 falls back to "01".
    static const char* const tipos[] = {"01", "04", "08", "02"};
    const int i = TpCarteira->currentIndex();
    return QLatin1String(tipos[i >= 0 && i < 4 ? i : 0]);
}

void TFrmRemBB::BtnOKClick()
{
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::receivables
