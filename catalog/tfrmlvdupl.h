#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class TfrmStatus;
}

namespace nvx::catalog {

// The progress window of the merges: gauge and second picture shown, the title
// "<program> - Junção de Produtos", "Aguarde..." and in front.
void preparaJanela(core::TfrmStatus& janela);

// "Produto Duplicado": the manual merge. The user names the product code that goes
// (Edit1) and the one that stays (Edit2), sees both products and confirms; every
// record of the first moves onto the second and the first product is removed. For
// the support user "Orfãos" merges every pair listed in ORFAOS.
//
// A caller presets a pair by writing Edit1, Edit2 and optionally the caption before
// showing it; a caption beginning with "Auditoria" closes the screen with OK after a
// merge, otherwise it stays open for the next pair.
class TFrmLvDupl : public core::TFrmBase {
public:
    explicit TFrmLvDupl(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Btn1;
    QPushButton* Btn2;
    QLabel* LblQtde;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;
    QPushButton* BtnOrfaos;
    db::Query Lv1, Lv2;

    void Btn1Click() { procura(1); }
    void Btn2Click() { procura(2); }
    void BtnOKClick();
    void BtnOrfaosClick();

protected:
    void formShow() override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    // Looks up the code of a side; false when the field holds one that matches no product.
    bool procura(int lado);
    void mostra(int lado);
    QLineEdit* edit(int lado) const { return lado == 1 ? Edit1 : Edit2; }
    db::Query& lv(int lado) { return lado == 1 ? Lv1 : Lv2; }
};

} // namespace nvx::catalog
