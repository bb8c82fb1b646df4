#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <memory>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace nvx::db {
class Query;
}

namespace nvx::sales {

class EscolasVendedor;

// "Venda Crediário": the counter sale on store credit to a customer found by CPF or
// CNPJ (registered on the spot when new), for a salesperson and the school he serves,
// from the books the salesperson holds on exam. The sale is entered in the shared
// order buffers, checked, paid through the finalisation dialog and recorded as
// operation "N".
class TFrmPedCred : public nvx::core::TFrmBase {
public:
    explicit TFrmPedCred(QWidget* parent = nullptr);
    ~TFrmPedCred() override;

    // The customer: entering the CPF/CNPJ box shows its bare digits; Enter or leaving
    // it locates the customer when the digits changed.
    void MECPFCNPJEnter();
    void MECPFCNPJExit();
    void LocalizaCliente();
    void MostraCliente();
    void CadastraCliente(bool inclusao);
    void BtnCFClick();
    // Salesperson and institution.
    void BtnVendedorClick();
    void DBVendedorChange();
    void BtnInstituicaoClick();
    void DBInstituicaoChange();
    // Payment form and instalments.
    void DBFpgChange();
    void DBParcChange();
    void DBParcExit();
    // Items.
    void PesquisaItem();
    void BtnIncluirClick();
    void BtnAltClick();
    void BtnExcluirClick();
    void BtnDescClick();
    void MostraTotais();

    // The checks before recording, with the finalisation; the items take the prices
    // of the exam rows they draw on before the payment is taken. "EmitirNF" stops
    // after the tax check.
    bool ValidaVendaCred(const QString& finalidade);
    bool GravarPedCred();
    void LimpaForm();
    // "Pedido (&Z)".
    void BtnXClick();
    // "N&Fe", "&NFCe", "&CF-e": this installation issues no document yet, so the sale
    // is recorded as "Pedido (&Z)" does, its invoice left for later.
    // "N&Fe" ("NE") and "&NFCe" ("NC"): the sale recorded and its document issued.
    void BtnNFClick(const QString& tpnf);
    void EmiteNotaCred();
    // "&CF-e": the sale recorded with its invoice row waiting for the SAT coupon
    // program (status 5) and handed over to it; the screen is cleared once recorded.
    void BtnCupomClick();
    void EmiteSATCred();
    // "C&ompl": the invoice complement on the header buffer, then its notes and the totals.
    void BtnComplClick();
    void BtnSairClick();

    // Working fields.
    QString vOp = QStringLiteral("N");
    QString vCF, vFJ = QStringLiteral("F"), vUF, vNatOP, vCFOP, vTPNF, vNF, vSerie, vOBSNF, XML;
    Currency vCredCliente, vSaldo_Aberto;
    QDate vDtEmissao;
    bool Contribuinte = false;

    QLineEdit* MECPFCNPJ;
    QPushButton *BtnCF, *BtnVendedor, *BtnInstituicao;
    QComboBox *DBVendedor, *DBInstituicao, *DBFpg;
    QLabel *LBVendedor, *LbInstituicao;
    QDateEdit* DtDocto;
    QLineEdit* DBParc;
    QSpinBox* UpDnParc;
    QLineEdit *EdtCod, *EdtTit, *EdtAutor, *EdtPrUnit, *EdtDesc, *EdtQtde;
    QRadioButton *RBInicio, *RBChave;
    QTableView* Grid;
    QLabel *TQtde, *TBruto, *TLiq, *TOutros, *TNF;
    QLabel *LblNome, *LblRG, *LblDtNasc, *LblEmail, *LblCelular, *LblEndereco, *LblBairro, *LblCep, *LblCidade,
        *LblUF, *LblFone, *LblFoneCom, *LblFoneRec, *LblContato, *LblFiliacao, *LblSPC, *LblCobranca, *LblSaldo,
        *UltVd, *DtUltVd, *VlUltVd;
    QPushButton *BtnIncluir, *BtnAlt, *BtnExcluir, *BtnDesc, *BtnCompl, *BtnNF, *BtnNFCe, *BtnCupom, *BtnX,
        *BtnGravar, *BtnSair;

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void criaComponentes();
    void criaCliente(QWidget* pai);
    void criaItens(QWidget* pai);
    void criaBotoes(QWidget* pai);
    void ligaComponentes();
    void FormCreate();
    void novaVenda();
    void mascara(const QString& digitos);
    void recusaDocumento(const QString& digitos);
    void limpaPainel();
    void mostraSaldos();
    void mostraUltimaVenda();
    void carregaVendedores();
    void abreInstituicoes();
    void limpaEntrada();
    bool finalizacao();
    QString vendedor() const;
    QString instituicao() const;

    std::unique_ptr<EscolasVendedor> escolas_;
    // The digits of the last customer located, and the commission typed at the
    // finalisation.
    QString ultimoCPF_;
    double comissao_ = 0;
    // The invoice row recorded with the sale by "&CF-e" (empty for the other ways).
    std::function<void()> notaFiscal_;
    // The product last found by the item search.
    QString nbook_;
    bool fechada_ = false;
    bool localizando_ = false;
};

} // namespace nvx::sales
