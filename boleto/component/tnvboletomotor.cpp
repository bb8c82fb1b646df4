/*
 * Sets the link from the engine's side by calling setNvBoletoFC, which keeps both pointers in
 * step.
 */
#include "boleto/component/tnvboletomotor.h"

#include "boleto/component/tnvboleto.h"

namespace nvx::boleto {

TNvBoletoMotor::~TNvBoletoMotor()
{
    setNvBoleto(nullptr);
}

void TNvBoletoMotor::setNvBoleto(TNvBoleto* boleto)
{
    if (boleto)
        boleto->setNvBoletoFC(this);
    else if (boleto_)
        boleto_->setNvBoletoFC(nullptr);
}

} // namespace nvx::boleto
