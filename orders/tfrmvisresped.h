#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace nvx::orders {

// "Visualização de Pedido/Reserva": one recorded order shown read-only, the order
// number being the main window's vNPED and the party the one open in DM->CF: its
// items with their state, the quantities by state and the notes. It prints the order
// and e-mails it. Nothing is written.
class TFrmVisResPed : public core::TFrmBase {
public:
    explicit TFrmVisResPed(QWidget* parent = nullptr);

    // The item table ("RESERVA", "PEDFOR", "PEDFIL", "ORC") and the operation letter.
    QString vNomeArq;
    QString vOP;

    // Loads the party, the items into AUXPEDFF, the totals and the notes.
    void Carrega();
    // "Imprimi&r": the printer asked, then the report.
    void BtnImpClick();
    // "&Email": the e-mail form with the order's body.
    void BtnEmailClick();

    // The state shown for an item's write-off mark.
    static QString StatusItem(const QString& baixa);

    QLabel *lblOP, *LblNPed, *lblData, *LblCliente, *LblEndereco, *LblContato, *LblCGC;
    QTableView* Grid;
    QLabel *TQtde, *Total, *TNat, *TRes, *TFat;
    QPlainTextEdit* Memo1;
    QPushButton *BtnImp, *BtnEmail, *BtnSair;

protected:
    void formShow() override;

private:
    int nped() const;
};

} // namespace nvx::orders
