#pragma once
#include "parties/tfrmdupl.h"

namespace nvx::parties {

// "Cliente Duplicado": moves everything recorded under one customer code to
// another and deletes the first customer (JuntarCl).
class TFrmClDupl : public TFrmDupl {
public:
    explicit TFrmClDupl(QWidget* parent = nullptr);

protected:
    QString nomeDigitado(const QString& codigo) override;
    void junta(const QString& antigo, const QString& novo) override;
};

} // namespace nvx::parties
