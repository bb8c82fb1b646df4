#pragma once
#include "cash/camposranking.h"
#include "core/forms/tfrmmodfiltro.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Ranking por Produtos": the products that sold most in a period of this branch,
// narrowed by publisher, customer, salesperson and person type, by value or quantity,
// the first N or all; as a report or an .xlsx workbook.
class TFrmCRank : public core::TFrmModFiltro {
public:
    explicit TFrmCRank(QWidget* parent = nullptr);

    CamposRanking campos;
    QLineEdit*& dtInicio = campos.dtInicio;
    QLineEdit*& dtFim = campos.dtFim;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* EdtCF;
    QToolButton* BtnCF;
    QLabel* LblCF;
    QComboBox* EdtVend;
    QLabel* LblVend;
    core::GrupoRadio*& RGTipo = campos.RGTipo;
    core::GrupoRadio*& EdtOrdem = campos.EdtOrdem;
    QLineEdit*& Qtde = campos.Qtde;
    QSpinBox*& UpDnParc = campos.UpDnParc;
    QLabel*& LblQtde = campos.LblQtde;
    QPushButton* BtnXLS;
    QPushButton* BtnLimpar;

    void FormShow();
    void EdtEditChange();
    void EdtCFChange();
    void EdtVendChange();
    void BtnEditoraClick();
    void BtnCFClick();
    void BtnLimparClick();
    void defineEvento(const QString& codigo, const QString& nome);

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
