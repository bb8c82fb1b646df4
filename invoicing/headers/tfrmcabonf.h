#pragma once
// "Outras Operações": the header of the manual entry and the exit of products with
// their uses (commercial, consumption, fixed assets, change of address, total
// transfer). The CFOP, nature, party kind and, for documents other than NF-e, the
// note's number, series, date and value go to the order screen, which takes the items
// (or the branch's whole stock for a change of address or a total transfer).
#include "invoicing/headers/camposcabecalho.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
struct PresetTela;
}

namespace nvx::db {
class Dialect;
}

namespace nvx::invoicing {

// The available stock rows (nbook, filial, disp) of the branch :f, the first :n by
// product code.
QString EstoqueDisponivelPorCodigo(const db::Dialect& d);

class TFrmCabONF : public TFrmCabecalho {
public:
    explicit TFrmCabONF(QWidget* parent = nullptr);

    void AplicaPreset(const core::PresetTela& preset);
    void TpNFChange();
    void TpUtilizacaoClick();
    void BtnOKClick();

    QLabel* LblProcesso = nullptr;
    QToolButton* BtnProcesso = nullptr;
    QComboBox* TpNF = nullptr;
    QLineEdit* NumNF = nullptr;
    QLineEdit* Serie = nullptr;
    QLineEdit* DtEmissao = nullptr; // "dd/mm/yyyy"
    QLineEdit* ValorNF = nullptr;
    QLineEdit* CodFiscal = nullptr;
    QLineEdit* EdtNatOP = nullptr;
    core::GrupoRadio* RGTipoCF = nullptr;
    core::GrupoRadio* TpUtilizacao = nullptr;
    QLabel* LblQtLinhas = nullptr;
    QLineEdit* QtLinhas = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancelar = nullptr;

private:
    void criaComponentes();
    void recusaONF(const QString& texto, QWidget* foco);
};

} // namespace nvx::invoicing
