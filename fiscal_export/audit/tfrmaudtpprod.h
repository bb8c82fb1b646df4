#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace nvx::fiscal_export::audit {

// "Auditoria de Tipos de Produtos/NCM": for one supplier, the products whose purchase
// items carry another type or NCM than the product's registration, listed, printed
// and corrected one by one or all at once. Only an administrator opens it; items on or
// before the fiscal lock are counted but never corrected.
class TFrmAudTpProd : public core::TFrmModFiltro {
public:
    explicit TFrmAudTpProd(QWidget* parent = nullptr);

    QLineEdit* EdtForn;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QTableView* DBGrid1;
    QLabel* Qtde;
    QLabel* LblTrava;
    QProgressBar* Barra1;
    QPushButton* btnFiltrar;
    QPushButton* BtnCorrigir;
    db::MemDataSet DifTpProd;

    void EdtFornChange();
    void BtnEditoraClick();
    void btnFiltrarClick();
    void BtnCorrigirClick();
    void BtnImpClick();
    void DBGrid1TitleClick(int coluna);

protected:
    void BtnVisClick(QObject* Sender) override;

private:
    // Corrects the rows (the current one, or all), one transaction for them.
    void Corrigir(bool todos);
    void mostraQtde();
    QString fornecedor_;
    QDate trava_;
};

} // namespace nvx::fiscal_export::audit
