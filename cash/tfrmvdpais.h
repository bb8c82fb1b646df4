#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::cash {

// "Vendas por País de Origem": this branch's sales of a period per product, grouped
// by the country of the product's publisher, of one country or all, or one total
// line per country.
class TFrmVdPais : public core::TFrmModFiltro {
public:
    explicit TFrmVdPais(QWidget* parent = nullptr);

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QLineEdit* DBPais;
    QToolButton* BtnPais;
    QLabel* LblPais;
    QCheckBox* Resumo;

    void DBPaisChange();
    void BtnPaisClick();

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
