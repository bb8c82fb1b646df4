#pragma once
#include "parties/tfrmcliforn.h"

namespace nvx::parties {

// "Cadastro de Autores": the authors of the author-rights contracts, customers of
// kind "A" kept in the customer registry. The list shows authors only, a new row is
// saved as an author, and the record page keeps the "Cadastro", "Observações" and
// "Contatos" tabs; the customer-kind choice is hidden. A picker through
// DefinirBotoes, as the customer registry.
class TFrmCadAut : public TFrmCliforn {
public:
    explicit TFrmCadAut(QWidget* parent = nullptr);

    void Incluir() override;
    void Confirmar() override;
};

} // namespace nvx::parties
