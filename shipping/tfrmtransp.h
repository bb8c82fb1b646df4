#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

namespace nvx::shipping {

// "Transportadoras": the carriers of TRANSP over the data module's table, listed by
// code and name, and the carrier picker of the party screens.
class TFrmTransp : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmTransp(QWidget* parent = nullptr);
};

// Registers the carrier registry ("TFrmTransp") and its picker, which answers the
// chosen carrier's CODIGO and NOME; the carriers table is left unfiltered.
void registraTelas();

} // namespace nvx::shipping
