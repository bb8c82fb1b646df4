#pragma once
// The message of the component error an action raises, for the tests that compare it.
#include "fiscal/nfe_model/envdfeexception.h"

#include <QString>

#include <functional>

namespace nvx::nfe::teste {

// The ENvDFeException's message; empty when the action raised none.
inline QString Mensagem(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const ENvDFeException& e) {
        return e.mensagem();
    }
    return QString();
}

} // namespace nvx::nfe::teste
