#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::cash {

struct Devolucao;

// "Devolução Consumidor/Troca de Produtos": books of an earlier sale brought back at
// the counter, found by the sale's order number or fiscal document, listed at the
// sale's price and posted as a sale return (operation "4") whose value becomes the
// customer's store credit, with or without a return NF-e, and the credit document
// printed with the return's number.
class TFrmTroca : public core::TFrmPerg {
public:
    explicit TFrmTroca(QWidget* parent = nullptr);
    ~TFrmTroca() override;

    QPushButton* BtnCF;
    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC;
    QLabel *LblVendedor, *LblDtPed, *LblvlPed;
    QLineEdit *EdtPedido, *EdtNF, *Serie;
    QComboBox* Tipo;
    QPushButton* BtnPesqPed;
    QTableView* DBGrid1;
    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir;
    QLabel* Saldo;
    QPushButton* BtnNF;

    QString vcf, vFJ, vUF, vNF, vTPNF, vNatOP, vCFOP, vOp, vSerie;
    int QtCopias = 1;
    QDate vDtEmissao;
    bool VendaConsumidor = true, Consumidor = true, vTemD1 = false;
    QString XML, vCupomRef, vNECFRef, vObsFisco, vChaveSAT;

    void PesqPedido(QObject* Sender);
    void MostraCliente();
    void BtnCFClick();
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void IncAlt(const QString& Operacao);
    void BtnNFClick(QObject* Sender);
    bool TemNFVenda();
    void ImprimeDocCred(bool doPedido);
    void ImpPed();
    static int SelImp(const QString& texto);

    // The return balance: what the listed rows make of credit.
    Currency saldo() const { return saldo_; }
    // The sale found by the search (0: none); the consumer sale that passes to the
    // customer is this one, not what the order edit holds afterwards.
    int npedVenda() const { return npedVenda_; }

protected:
    void BtnOKClick() override { BtnNFClick(BtnOK); }
    void FormKeyPress(QChar& Key) override;
    // TipoKeyPress: the document type is only chosen from its list.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraSaldo();
    Devolucao devolucao() const;
    bool posta(bool comNF);
    bool postaComNF();
    QStringList linhasDocumento() const;

    Currency saldo_;
    int npedVenda_ = 0;
    QString nfVenda_;
};

} // namespace nvx::cash
