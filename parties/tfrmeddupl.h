#pragma once
#include "parties/tfrmdupl.h"

namespace nvx::parties {

// "Editora/Fornecedor Duplicado": moves everything recorded under one supplier
// or publisher code, its products included, to another and deletes the first
// (JuntarEd), with the user-log row "JuntarEd".
class TFrmEdDupl : public TFrmDupl {
public:
    explicit TFrmEdDupl(QWidget* parent = nullptr);

protected:
    QString nomeDigitado(const QString& codigo) override;
    void junta(const QString& antigo, const QString& novo) override;
};

} // namespace nvx::parties
