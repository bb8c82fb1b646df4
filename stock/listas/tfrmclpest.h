#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "stock/listas/listaprecos.h"

class QComboBox;
class QLineEdit;
class QProgressBar;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::stock {

// "Lista de Preços do Estoque": the price list of the stock in the kind the caption
// names, or of what the branch sent to an event (event mode: the process label not
// beginning with "Crit", the event's code in vCGR), as a report or a spreadsheet.
class TFrmCLpEst : public core::TFrmModFiltro {
public:
    explicit TFrmCLpEst(QWidget* parent = nullptr);

    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* EdtEspec;
    QToolButton* BtnEspec;
    QLabel* LblEspec;
    QComboBox* EdtOrdem;
    QComboBox* EdtGrupo;
    core::GrupoRadio* RGValor;
    core::GrupoRadio* RGTpEstoque;
    QPushButton* BtnLimpar;
    QPushButton* BtnExcel;
    QProgressBar* Barra1;

    // The event's customer code in event mode.
    QString vCGR;
    // The list of the last run, and its title.
    db::Query Lista;
    QString Titulo;

    bool modoEvento() const;
    // Opens the list for the criteria and sets the title; false (and a message) when
    // nothing was found.
    bool GeraSQL();
    void BtnVisClick(QObject* Sender) override;
    void BtnExcelClick();
    void BtnLimparClick();

private:
    CriteriosListaPrecos criterios() const;
    void EdtEditChange();
    void BtnEditoraClick();
    void BtnEspecClick();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace nvx::stock
