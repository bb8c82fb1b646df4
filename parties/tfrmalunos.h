#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::parties {

// The students of DM->Alunos filtered by school, grade and name: a picker of a student
// (DefinirBotoes, then NOME and NREG of the current row of DM->Alunos). Students are
// kept on the fair-customer registry, so the list offers no include, change or delete.
class TFrmAlunos : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmAlunos(QWidget* parent = nullptr);

    // The students of the school (and grade) whose name contains the typed text, or
    // every student by name without a school; ordered by name.
    void Filtra();
    // Enter in the name filters.
    void EdtPesquisaKeyPress(QChar& Key) override;

    QLineEdit* EdtEscola;
    QPushButton* BtnEscola;
    QLabel* LblEscola;
    QComboBox* CbSerie;

private:
    void escolaMudou();
};

} // namespace nvx::parties
