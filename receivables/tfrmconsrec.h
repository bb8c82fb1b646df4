#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::receivables {

// "Consulta de Recibos do Cliente": the receipts of the branch by number, or by
// customer and period; one shown or reprinted by the workstation's printer model,
// and, by an administrator, cancelled with everything it recorded put back.
class TFrmConsRec : public core::TFrmModFiltro {
public:
    explicit TFrmConsRec(QWidget* parent = nullptr);
    ~TFrmConsRec() override;

    QLineEdit* EdtRecibo;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLineEdit* DtInicio;
    QLineEdit* DtFim;
    QPushButton* BtnFiltrar;
    QPushButton* BtnCancelar;
    QTableView* Grid;
    db::Query Rec;

    void FormShow();
    void BtnFiltrarClick();
    void BtnCFClick();
    void DBCFChange();
    void BtnVisClick(QObject* Sender) override;
    void BtnCancelarClick();

protected:
    void formShow() override { FormShow(); }
    void formClose() override;

private:
    bool listaAberta();
    void abreLista();
    QString condicao_;
    QVariantList valores_;
};

} // namespace nvx::receivables
