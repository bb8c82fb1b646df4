#pragma once
// The message of the component error an action raises, for the tests that compare it.
#include "fiscal/nfe_model/envdfeexception.h"

#include <QString>

#include <functional>

// The message of the ENvDFeException `acao` raises; empty when it raises none.
inline QString MensagemDeErro(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const nvx::nfe::ENvDFeException& e) {
        return e.mensagem();
    }
    return QString();
}
