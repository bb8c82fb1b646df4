#pragma once
#include "core/forms/tfrmbase.h"

class QPushButton;
class QTableView;

namespace nvx::parties {

// "Selecione o aluno": the students already loaded in DM->Alunos (name and grade);
// "&Selecionar" or a double click closes with OK on the current row, "&Cancelar"
// without.
class TFrmSelAlunos : public nvx::core::TFrmBase {
public:
    explicit TFrmSelAlunos(QWidget* parent = nullptr);
    QTableView* Grid;
    QPushButton *BtnSelecionar, *BtnCancelar;
};

} // namespace nvx::parties
