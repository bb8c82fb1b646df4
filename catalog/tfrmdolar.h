#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QLabel;
class QLineEdit;

namespace nvx::catalog {

// "Tabela de Moedas": the currencies of the list prices and their rates, on the data
// module's Moedas. The code is typed only in a new row; the date of the rate is
// typed as "dd/mm/yy" with its weekday shown beside it.
class TFrmDolar : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmDolar(QWidget* parent = nullptr);

    void Incluir() override;
    void Alterar() override;
    // A date that is not one refuses the save without a message.
    void Confirmar() override;
    void Cancelar() override;
    // Refused while a product has this currency.
    void Excluir() override;
    void DBDataChange();

    QLineEdit* DBCodigo;
    QLineEdit* DBNome;
    QLineEdit* DBData;
    QLabel* LblDsemana;
    QLineEdit* DBValor;

private:
    void mostraData();
};

} // namespace nvx::catalog
