#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace nvx::parties {
class EntregasContatos;
}

namespace nvx::orders {

// "Assinaturas": a subscription contract being prepared: the holder taken with the
// order screen's customer checks, the salesperson, the titles in the shared order
// buffers (typed, searched, from a school list or copied from an earlier order) with
// their totals, and the gift recipients, each written at once as a delivery address
// of the holder. The contract itself is not stored: its numbering, storage and
// invoicing are not settled, so the buttons laid out for them stay disabled.
class TFrmPedAssin : public core::TFrmBase {
public:
    explicit TFrmPedAssin(QWidget* parent = nullptr);
    ~TFrmPedAssin() override;

    // Header.
    QLabel* LblNContrato;
    QPushButton* BtnCF;
    QLabel* LblCliente;
    QLabel* LblEndereco;
    QLabel* LblContato;
    QLabel* LblCGC;
    QLabel* LblSaldo;
    QLabel* LblCredCliente;
    QLabel* LblVendedor;
    QPushButton* BtnVendedor;
    QLabel* LblData;
    QTabWidget* PageControl;
    // Page "Produtos".
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QRadioButton* RBInicio;
    QRadioButton* RBChave;
    QLineEdit* EdtPreco;
    QLineEdit* EdtQtde;
    QLineEdit* EdtDesc;
    QTableView* Grid;
    // Page "Presenteados": the holder's delivery-address pages.
    std::unique_ptr<parties::EntregasContatos> Presenteados;
    // Bottom panel.
    QComboBox* DBFpg;
    QLineEdit* DBParc;
    QLabel* LblQtde;
    QLabel* LblTBruto;
    QLabel* LblTotLiq;
    QLabel* LblFrete;
    QLabel* LblTotalNota;
    QLabel* UltVd;
    QLabel* DtUltVd;
    QLabel* VlUltvd;
    QPushButton* BtnSair;

    // The holder.
    QString vCF, vUF, vFJ = QStringLiteral("F"), vFPG, vParc;
    bool Contribuinte = false;
    Currency vSaldo_Aberto, vSaldo_Exame, vCredCliente;
    // The holder may be named on an NF-e (the company issues them and the holder has a
    // document, is abroad or foreign).
    bool NFeDisponivel = false;

    void BtnCFClick();
    bool SelecionaCli(const QString& modo);
    bool SelVendedor();
    void BtnPesqtitClick();
    void IncAltPed(const QString& operacao, const QString& tpprod, const QString& nbook);
    void Inclui_Lista(int nped);
    void MostraTotais();

private:
    void limpaEntrada();
    void limpaTitular();
    QLineEdit* codigoTitular_;
};

// Registers "TFrmPedAssin" for the command "&Assinatura".
void registraAssinaturas();

} // namespace nvx::orders
