#pragma once
#include "core/forms/telas.h"
#include "platform/base/currency.h"

#include <QString>

// The instalment dialog "Faturamento Posterior" (TFrmFatPos) belongs to invoicing,
// above this folder: the renegotiation opens it by name with these inputs, and it
// answers on the data module's instalment buffer AxRec, which the caller emptied
// before and reads after.
namespace nvx::receivables {

struct EntradaFatPos {
    QString titulo;             // the dialog's caption
    Currency total;             // the amount the instalments must add up to
    int nped = 0;               // order number written on each row
    QString rotuloValor;        // the text of LblValor ("Valor: 1.250,00")
    bool mostraDias = true;     // the day-count column shown
    bool parcelasVazias = true; // AxRec emptied before the dialog opens

    core::PresetTela preset() const;
    static EntradaFatPos dePreset(const core::PresetTela& preset);
};

// Opens the dialog; true when the user confirmed a plan that adds up to the total.
bool AbreFatPos(const EntradaFatPos& entrada, QWidget* parent);

} // namespace nvx::receivables
