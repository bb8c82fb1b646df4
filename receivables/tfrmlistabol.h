#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "receivables/listagemboletos.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Listagem de Boletos": the issued (or not issued) boletos of a period, by customer.
class TFrmListaBol : public core::TFrmModFiltro {
public:
    explicit TFrmListaBol(QWidget* parent = nullptr);

    core::GrupoRadio *Status, *TpData;
    QLineEdit *dtInicio, *dtFim;
    QCheckBox* SemBoleto;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    db::Query ListaBol;

    void BtnVisClick(QObject* Sender) override;
    // Checks the criteria and opens ListaBol; says why when it cannot.
    bool Seleciona();
    CriteriosListaBol criterios() const;
};

} // namespace nvx::receivables
