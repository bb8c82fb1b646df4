#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace nvx::catalog {

// "Cadastro de Editoras - Estante Virtual": the name each publisher with stock goes
// by on the used-book marketplace (CLIFORN.NOME_EV). Saving a new name renames the
// publisher in the marketplace registry CAD_EV in the same transaction.
class TFrmEditoras_EV : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmEditoras_EV(QWidget* parent = nullptr);

    void Alterar() override;
    void Confirmar() override;
    void BtnCopiaNomeClick();
    // Enter in the search does nothing: the list is searched by typing.
    void EdtPesquisaKeyPress(QChar& Key) override;

    QLineEdit* DBCodigo;
    QLineEdit* DBNome;
    QLineEdit* DBNomeEV;
    QPushButton* BtnCopiaNome;

protected:
    void formShow() override;

private:
    QString nomeEVAntes_;
};

} // namespace nvx::catalog
