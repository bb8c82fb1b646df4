#pragma once
#include "fiscal/nfe_model/envdfeexception.h"

namespace nvx::nfe {

// Raised by a send or a wait after which the component no longer exists (its window
// was closed while the event loop ran); nothing of the component is touched on the
// way out.
class EComponenteEncerrado : public ENvDFeException {
public:
    EComponenteEncerrado()
        : ENvDFeException(QString::fromUtf8("O documento fiscal foi fechado antes do resultado do lote; "
                                            "consulte a nota para saber se foi autorizada."))
    {
    }
};

} // namespace nvx::nfe
