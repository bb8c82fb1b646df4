#pragma once
#include "core/forms/tfrmperg.h"
#include "stock/transferencias/importacaotransferencia.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::stock {

// "Importação de Pedidos/Produtos": another branch's transfer taken in through the
// order screen, or its branch order recorded as an open branch order addressed to
// this branch. The transfer comes from the file the other branch's export wrote, or,
// when the opener says the branches share one database, from its transfer-out
// operation (the order number in NomeArq, or the invoice in EdtNF).
class TFrmImpTrf : public core::TFrmPerg {
public:
    explicit TFrmImpTrf(QWidget* parent = nullptr);
    ~TFrmImpTrf() override;

    core::GrupoRadio* RBTipo;   // 0 "Entrada de Produtos", 1 "Pedido de Filial"
    QComboBox* DBFilial;
    QLabel* LblFilial;
    QLabel* LblNomeArq;
    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QLabel* LblNF;
    QLineEdit* EdtNF;
    QProgressBar* Barra1;

    // The transfer is read from the shared tables rather than from a file.
    bool BancoCompartilhado = false;

    void BtnOKClick() override;
    void BtnSelArqClick();
    void DBFilialClick();

    // Reads the transfer by its source and reports what cannot be loaded; true when
    // every item was read.
    bool ImportaTrFil();
    bool ImpArquivo();
    bool ImpPedido();
    // Records the branch order read; true when recorded.
    bool GravaPedTrf();

private:
    bool recebida(const QString& cabecalhoRejeitados);
    void carregaBuffers();
    void progresso(int feitos, int total);
    void formClose() override;

    TransferenciaRecebida lida_;
};

} // namespace nvx::stock
