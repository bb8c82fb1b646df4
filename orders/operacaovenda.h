#pragma once
#include "core/principal/contextooperacao.h"

namespace nvx::orders {

// The main window's operation set for a customer sale for as long as the object
// lives (Op "Venda", vES "S", vTipoCF "CL", no header yet), and put back as it was
// on every way out of the action that opened the order screen.
class OperacaoVenda {
public:
    OperacaoVenda() : antes_(core::contexto())
    {
        core::ContextoOperacao& c = core::contexto();
        c.Op = QStringLiteral("Venda");
        c.vES = QStringLiteral("S");
        c.vTipoCF = QStringLiteral("CL");
        c.vNPED = 0;
    }
    ~OperacaoVenda() { core::contexto() = antes_; }
    OperacaoVenda(const OperacaoVenda&) = delete;
    OperacaoVenda& operator=(const OperacaoVenda&) = delete;

private:
    core::ContextoOperacao antes_;
};

} // namespace nvx::orders
