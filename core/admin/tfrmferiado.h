#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace nvx::core {

// "Cadastro de Feriados": the holidays of FERIADOS, kept on the data module's shared
// Feriados query, which is also where ProximoDiaUtil looks: a holiday posted here is
// a non-working day at once. The date edit is not bound to the row: the screen
// copies the date between DBData and DTFERIADO itself.
class TFrmFeriado : public TFrmManPageControl {
public:
    explicit TFrmFeriado(QWidget* parent = nullptr);

    // The record page with a new row and the workstation's date.
    void Incluir() override;
    void Alterar() override;
    // Copies the date into the row and posts; the list page comes back in any case.
    void Confirmar() override;
    void GrdManutencaoDblClick() override;
    // A complete date typed into the search moves to that holiday, when there is one.
    void EdtPesquisaChange() override;
    // The weekday beside the date, each time the date changes.
    void DBDataExit();

    QDateEdit* DBData;
    QLabel* LblDsemana;
    QLineEdit* DBNome;

private:
    void mostraDataDaLinha();
};

} // namespace nvx::core
