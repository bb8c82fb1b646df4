#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
class TFrmModRel;
}

namespace nvx::consignment {

struct CriteriosPendencia;

// What the two pending-purchase screens share: the publisher criterion with its
// picker, the choice of a detailed or summary report, and "&Visualizar" and the
// print button over the rows the screen selects.
class TelaPendencias : public core::TFrmModFiltro {
public:
    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    core::GrupoRadio* Tipo;   // "Detalhado", "Resumido"

    // The rows of the last report.
    db::Query Pend;

    // Selects the rows and builds their report; null after a message.
    std::unique_ptr<core::TFrmModRel> CriaRelatorio();

protected:
    TelaPendencias(const char* nome, const char* titulo, QWidget* parent);

    // The criteria's grid, above the publisher row.
    QGridLayout* Criterios;
    CriteriosPendencia criterios() const;

    // Whether the criteria are complete; false after its own message.
    virtual bool criteriosCompletos() { return true; }
    // Opens Pend on the screen's criteria.
    virtual void selecionaPendencias() = 0;
    virtual std::unique_ptr<core::TFrmModRel> relatorio(bool resumido) = 0;
    void BtnVisClick(QObject* Sender) override;
};

// "TFrmPendEd" and "TFrmPendEsc" opened by name from the main menu.
void registraPendencias();

} // namespace nvx::consignment
