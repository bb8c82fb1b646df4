#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace nvx::db {
class Query;
}

namespace nvx::invoicing {

// "Invoices": the export invoices of the logged-in branch in a period, opened for
// inclusion, alteration and viewing in the entry window, deleted, and turned into
// one sale on the order screen ("Ve&nda").
class TFrmEdInv : public core::TFrmManPageControl {
public:
    explicit TFrmEdInv(QWidget* parent = nullptr);
    ~TFrmEdInv() override;

    // "nped" or "nome,nped".
    QString Ordem = QStringLiteral("nped");

    // Rebuilds the list; the name filter applies only when `comNome`.
    void BtnFiltrarClick(bool comNome = true);
    void EdtPesquisaChange() override;
    void EdtNomeChange();
    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    void Excluir() override;
    // "Ve&nda": the sale of the current invoice.
    void BtnCancelar2Click();
    // The order header buffer for the sale of the current invoice; false after
    // "Erro ao incluir o cabeçalho do pedido".
    bool Carrega_AuxCtrInv();

    db::Query& Pedidos;
    QLineEdit* EdtNome;
    QDateEdit *dtInicio, *dtFim;
    QToolButton *BtnFiltrar, *BtnCopiar;

protected:
    void formClose() override;

private:
    void abreEntrada(bool somenteLeitura);
    void posiciona(int nped);
    bool nomeFiltrado_ = false;
};

} // namespace nvx::invoicing
