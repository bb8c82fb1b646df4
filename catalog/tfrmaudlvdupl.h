#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableView;

namespace nvx::db {
class DataSetModel;
}

namespace nvx::catalog {

// "Auditoria de Produtos duplicados": the products that share a barcode, listed by
// publisher, state and type; the list printed, a row's history, the two oldest
// products of a barcode handed to the manual merge, or every duplicate merged by
// fixed rules (origin, then registration date).
class TFrmAudLvDupl : public core::TFrmModFiltro {
public:
    explicit TFrmAudLvDupl(QWidget* parent = nullptr);
    ~TFrmAudLvDupl() override;

    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QRadioButton* EstadoNovo;
    QRadioButton* EstadoUsado;
    QRadioButton* TipoTodos;
    QRadioButton* TipoLivros;
    QRadioButton* TipoOutros;
    QPushButton* BtnFiltrar;
    QTableView* Grd;
    QLabel* Qtde;
    QProgressBar* Barra1;
    QPushButton* BtnJuntar2;
    QPushButton* BtnFichaLv;
    db::Query LvDupl;

    void BtnFiltrarClick();
    void BtnImpClick();
    void BtnJuntar2Click();
    void BtnFichaLvClick();
    void BtnEditoraClick();
    void EdtEditChange();

protected:
    void BtnVisClick(QObject* Sender) override;

private:
    void reabre();
    db::DataSetModel* model_ = nullptr;
};

} // namespace nvx::catalog
