#pragma once
#include "core/forms/tfrmbase.h"
#include "invoicing/posterior/gravanfpos.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace nvx::invoicing {

// What the posterior-invoice picker hands over: the marked orders (the first one's
// header is the invoice's), the party kind and the group's totals.
struct EntradaNFPos2 {
    std::vector<int> pedidos;
    QString tipoCF = QStringLiteral("CL"); // "CL", "FF", "FI"
    QString nomeOperacao;
    QString textoPedidos;                 // "Ped 1 2 "
    double vValor = 0, vFrete = 0, vPesoBruto = 0, vPesoLiq = 0;
    int volumes = 0;
    bool altFat = false;
    bool ctaRec = false;                  // the order's payment form is a receivable
};

// "NF Posterior" ("Nota Fiscal Posterior"): completes and writes the invoice of the
// orders the picker hands over; "&Emitir" builds, records and sends the NF-e, "&Gravar"
// records it without sending anything (a paper form, or an NF-e issued elsewhere).
class TFrmNFPos2 : public core::TFrmBase {
public:
    explicit TFrmNFPos2(const EntradaNFPos2& entrada, QWidget* parent = nullptr);
    ~TFrmNFPos2() override;

    void FormShow();
    void ConfiguraTela();
    void TipoNFSelect();
    void SerieChange();
    void NumNFExit();
    void BtnTranspClick();
    void TranspChange();
    void BtnFatClick();
    void BtnVisClick();
    void BtnImpClick();
    void FormClose();
    void HabilitaCampos(bool Acao);
    bool NPedTemNota(const QString& vNped);
    // False when a check refused or the recording failed (the screen stays open).
    bool NotaFiscal(const QString& Acao);

    EntradaNFPos2 Entrada;
    bool AltFat = false;
    QString vNomeArq;
    QString XML, UFEmb, LocEmb, vOP;
    double vValor = 0, DifImpostos = 0;
    bool UsouNrNota = false;

    QComboBox* TipoNF;
    QLineEdit *Serie, *NumNF;
    QDateEdit *DtEmissao, *DtSaida;
    QComboBox* Transp;
    QPushButton* BtnTransp;
    QLabel* LblTransp;
    QSpinBox* Qtde;
    QLineEdit *Especie, *Peso, *PLiq;
    QComboBox* FreteCta;
    QLabel* vlFrete;
    QPlainTextEdit* MemoObs;
    QLineEdit *NatOp, *CFOP, *Rastreamento, *NPEDCLI;
    QLabel *LblNPedCli, *LblNome, *LblPed, *LblValor;
    QPushButton *BtnVis, *BtnImp, *BtnFat, *BtnSair;

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    NotaPosterior nota(const QString& numero) const;
    void configuraItensTipo();
    QString tipoDocumento_ = QStringLiteral("NE");
    QString ultimaSerie_;
    QString cfopCalculado_, finalidade_, pessoaFJ_, uf_;
    bool contribuinte_ = false;
    bool boletos_ = false;
    std::vector<QWidget*> bloco_; // the transport block (Tag 99)
    // The first order's header columns and party.
    QVariantMap ctr_;
};

} // namespace nvx::invoicing
