#pragma once
// What the boleto component knows of its print engine: the two-way link, the
// layout and the two outputs.
#include "boleto/component/tnvboletotipos.h"

namespace nvx::boleto {

class TNvBoleto;

class TNvBoletoMotor {
public:
    TNvBoletoMotor() = default;
    // Clears the component's link to this engine.
    virtual ~TNvBoletoMotor();
    TNvBoletoMotor(const TNvBoletoMotor&) = delete;
    TNvBoletoMotor& operator=(const TNvBoletoMotor&) = delete;

    TNvBoleto* NvBoleto() const { return boleto_; }
    // Links both sides, detaching the previous partners; nullptr unlinks.
    void setNvBoleto(TNvBoleto* boleto);

    TNvBolLayOut LayOut = TNvBolLayOut::lPadrao;

    virtual void Imprimir() = 0;
    virtual void GerarPDF() = 0;

private:
    friend class TNvBoleto;
    TNvBoleto* boleto_ = nullptr;
};

} // namespace nvx::boleto
