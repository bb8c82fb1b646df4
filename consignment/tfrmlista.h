#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::consignment {

// "Listas": the school book lists (CTRLISTA with the institution's name, the data
// module's Lista), found by list number, institution and grade. Here it is the list
// picker of the order screens: after DefinirBotoes the chosen list is the current
// row of Lista. Keeping the lists themselves (the record page) is not built yet.
class TFrmLista : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmLista(QWidget* parent = nullptr);

    // Reopens Lista: a list number alone; else an institution's lists, with a grade
    // text only the grades containing it; else every list of a grade text; else all.
    // Ordered by institution name, then grade.
    void Filtrar();
    // Enter in the grade criterion selects, as a double click does.
    void EdtPesquisaChange() override {}

    QLineEdit* DBCF;
    QPushButton* BtnF;
    QLabel* LblNomeEscola;
    QLineEdit* DBNLista;
    QPushButton* BtnFiltrar;
    QPushButton* BtnImpEscola;

protected:
    void formShow() override;

private:
    void mostraEscola();
};

// Registers the list picker ("TFrmLista"), which answers the chosen list's NPED.
void registraTelas();

} // namespace nvx::consignment
