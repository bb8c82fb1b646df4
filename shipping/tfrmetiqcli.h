#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace nvx::shipping {

// "Etiquetas para Clientes": the customers the mailing screen put into the label
// buffer; the desk marks those to print and prints their address labels or writes
// them to a spreadsheet. The marks live in the buffer, which is never written.
class TFrmEtiqCli : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmEtiqCli(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QComboBox* Modelo;
    QLabel *LblQtde, *Total;
    QPushButton* BtnXLS;

    // With the last sale in the spreadsheet.
    bool UltVenda = false;
    // The customers marked.
    int Qtde = 0;

    void DBGrid1DblClick();
    void BtnImpClick();
    void BtnXLSClick();
    void TratarComandoSistema(nvx::core::ComandoSistema comando) override;

protected:
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraQtde();
    void marcadas(bool so);
};

} // namespace nvx::shipping
