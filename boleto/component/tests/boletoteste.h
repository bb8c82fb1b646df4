#pragma once
// Shared helpers of the boleto tests: an independent check of a barcode and its
// typeable line, and a component set up for one bank.
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvtitulo.h"

#include <QString>
#include <gtest/gtest.h>

namespace boletoteste {

// Checks the 44 digits, the general digit (modulo 11, never 0), the 47 digits of
// the line in 54 characters and its three modulo-10 field digits.
::testing::AssertionResult CodigoValido(const QString& barras, const QString& linha);

// A component with the bank selected and a beneficiary that passes the
// mandatory-data check.
void PreparaBoleto(nvx::boleto::TNvBoleto& boleto, nvx::boleto::TNvTipoCobranca banco);

// The message of the ENvBoletoException `f` raises, or "(nenhuma)".
template <class F>
QString Mensagem(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(nenhuma)");
}

} // namespace boletoteste
