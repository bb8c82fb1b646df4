#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"

#include <QDateTime>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace nvx::consignment {

// "Entrega de Apostilas": the branch's workbook allocation report, the school quotes
// (and branch orders) it can serve with their completion, the invoicing of one quote's
// allocated items through the order screen, and the fulfilment summary.
class TFrmApostilas : public core::TFrmModFiltro {
public:
    explicit TFrmApostilas(QWidget* parent = nullptr);
    ~TFrmApostilas() override;

    QLabel* TitInicio;
    QLabel* Inicio;       // the report time
    QLineEdit* EdtEscola;
    QToolButton* BtnEscola;
    QLabel* LblEscola;
    QComboBox* DBSerie;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QTableView* Grid;
    QPushButton* BtnNovoRel;
    QPushButton* BtnFaturar;
    QPushButton* BtnResumo;

    // The order list (AbreAtPed) and the report time it was built on.
    db::MemDataSet AtPed;
    QDateTime Hora;

    // Whether the screen should be shown: with a report and orders it can serve. Without
    // a report, or with none of its orders left, it builds a new one and answers false.
    bool TemRel();
    void BtnNovoRelClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnFaturarClick();
    void BtnResumoClick();
    void BtnEscolaClick();

private:
    void EdtEscolaChange();
    void mostraHora();
    // The list read again and shown with the orders that have something allocated.
    void abreLista();
    void soAlocados();
    void filtraEscola(const QString& escola);
};

// Registers "TFrmApostilas" for the main window's command "E&ntrega de Apostilas".
void registraApostilas();

} // namespace nvx::consignment
