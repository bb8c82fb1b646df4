#pragma once
// "Detalhes da nota": the type, key, number, series and issue date of one supplier note.
#include "consignment/mapas/desdobramapa.h"
#include "core/forms/tfrmbase.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace nvx::consignment {

class TfrmNotaDesdobraMapaConsig : public core::TFrmBase {
public:
    explicit TfrmNotaDesdobraMapaConsig(QWidget* parent = nullptr);

    QComboBox* cmbxTpNF;
    QLineEdit* edtChaveNFe;
    QLineEdit* edtNumeroNF;
    QLineEdit* edtSerie;
    QDateEdit* dtEmissao;
    QPushButton *btnOK, *btnLimpar, *btnSair;

    // The fields filled with the note; a note without date shows today.
    void Mostra(const DadosNota& nota);
    // The note as typed; a blank number is 0.
    DadosNota Nota() const;

    void btnOKClick();
    void btnLimparClick();
};

} // namespace nvx::consignment
