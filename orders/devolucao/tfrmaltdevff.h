#pragma once
#include "invoicing/consulta/tfrmcnf.h"

namespace nvx::orders {

// "Alteração de Pedidos" of the supplier returns not yet invoiced: the chosen return
// reopened on the order screen to be changed there.
class TFrmAltDevFF : public invoicing::TFrmCNF {
public:
    explicit TFrmAltDevFF(QWidget* parent = nullptr);

    // Any item of the selected return already settled.
    bool Ped_ComBaixa();
    // "&Planilha": the selected return opened as the consult opens an operation and
    // its spreadsheet written at once.
    void BtnPlanilhaClick();

protected:
    // "&Alterar": the selected return on the order screen.
    void BtnVisClick(QObject* Sender) override;
    void MostraVisualizador(invoicing::TFrmVisPed& v, bool imprimir) override;

private:
    bool planilha_ = false;
};

// The operation name the order screen gives a return's code: "Dev.Consig" for "7",
// "Dev.Compra" for "8", "Dev S Csg" for the symbolic return.
QString OperacaoDevolucao(const QString& op);

} // namespace nvx::orders
