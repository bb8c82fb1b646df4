#pragma once
#include "exchange/marketplace/planilhaev.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace nvx::exchange::marketplace {

// The files of the marketplace screens.

// The output file typed in `edArq` checked before anything is written: empty gives
// "Selecione uma pasta de destino antes de continuar.", a folder that does not exist
// "Selecione uma pasta válida." (titled "Erro", focus on the edit). True when fine.
bool DestinoValido(QLineEdit* edArq);

// The file row of the import screens on `corpo`, added to `v`: the edit NomeArq, the
// button BtnSelArq that chooses the workbook and BtnImpXLS "&Importar", disabled until
// a workbook is read.
void CriaLinhaArquivoEV(QWidget* corpo, QVBoxLayout* v, QLineEdit*& nomeArq, QPushButton*& selArq, QPushButton*& impXls);

// The open dialog of the marketplace's workbooks (".xls" and ".xlsx"); the chosen
// path goes into `nomeArq`. False when the user cancelled.
bool EscolhePlanilhaEV(QLineEdit* nomeArq);

// The sheet at `arquivo` read and checked under the busy cursor into `destino`, which
// is left as it was when the sheet is refused (after the warning with the reason).
bool AbrePlanilhaEV(const QString& arquivo, const LayoutPlanilhaEV& layout, PlanilhaEV& destino);

} // namespace nvx::exchange::marketplace
