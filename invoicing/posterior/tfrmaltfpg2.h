#pragma once
#include "core/forms/tfrmperg.h"
#include "invoicing/posterior/alteracaopagamento.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace nvx::invoicing {

// "Alteração de Forma de Recebimento" ("... de Pagamento" for payables): the payment
// plan of one order rebuilt on the instalment buffer DM->AxRec that the caller filled,
// with a written reason; OK writes it (GravaAlteracaoPagamento).
class TFrmAltFpg2 : public core::TFrmPerg {
public:
    explicit TFrmAltFpg2(const EntradaAltFpg& entrada, QWidget* parent = nullptr);
    ~TFrmAltFpg2() override;

    void FormCreate();
    void FormShow();
    void BtnIncluirClick();
    void BtnExcluirClick();
    void BtnOKClick() override;
    // Writes the plan; the new plan line.
    QString GravarAltPgRecebimento();
    void FormClose();

    EntradaAltFpg Entrada;
    double vCredCliente = 0;

    QTableView* Grid;
    QComboBox* CmbFpg;      // the form of the instalment to include
    QComboBox* EdtConta;    // its account (payables)
    QDateEdit* DtVencto;
    QLineEdit* EdValor;
    QLineEdit* EdNDocto;
    QLabel *LblNome, *LblValor, *LblCredito;
    QPlainTextEdit* Descricao; // hidden: the plan before and after
    QPlainTextEdit* Motivo;

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    std::vector<ParcelaPlano> parcelas();
    QStringList formas_; // "code name" of the pick list
};

} // namespace nvx::invoicing
