#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

namespace nvx::parties {

// "Cadastro de Países": the countries of PAISES (code, name and Central Bank code)
// over the data module's PAISES, and the country picker of the party screens.
class TFrmPaises : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmPaises(QWidget* parent = nullptr);

    // The picker in one call, with no insertion: true when a country was picked; its
    // code and name are then in `codigo` and `nome`.
    static bool Escolhe(int& codigo, QString& nome, QWidget* parent = nullptr);
    // The name of the country of `codigo` in the data module's PAISES; empty for
    // none (0 or less) or a code not listed.
    static QString Nome(int codigo);
};

} // namespace nvx::parties
