#pragma once
// "Contrato Correios": the branch's contract with its services, and the one way the
// label screen reaches the SIGEP service (label ranges, the card's status, the
// contract's services, the posting list).
#include "core/forms/tfrmbase.h"
#include "shipping/correios/contratocorreios.h"
#include "shipping/correios/tnvcep/tnvcep.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace nvx::correios {

class TFrmCorreios : public nvx::core::TFrmBase {
public:
    explicit TFrmCorreios(QWidget* parent = nullptr);

    QLineEdit *EdCNPJ, *edContrato, *edCartao, *EdCodAdm, *edUsuario, *edSenha, *edSufixo, *EdModico, *EdQtModico;
    QTabWidget* PageControl1;
    QStackedWidget* PaginasServicos;
    QTableView* GrdServicos;
    QLabel* LblTituloServico;
    QComboBox* CbServico;
    QLineEdit *EdID, *EdCodigo, *EdDescricao;
    QPlainTextEdit* Memo1;
    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnOK, *BtnVoltar, *BtnValidade, *BtnLista, *BtnGravar,
        *BtnSair;
    TNvCEP NvCEP1;

    // Reads the branch's contract into the fields and its services into DM->Serv_Correios.
    void Configura(const QString& filial);
    // With a non-zero flag, the fields from EMPRESA and the contract row.
    void Credenciais(int ambiente);
    // The contract as the fields hold it; the password typed, else the one stored.
    DadosContrato Contrato() const;
    bool temContrato() const { return dados_.achou; }

    QString ObterEtiquetas(const QString& servicoId, const QString& qtde);
    static QString geraDV(const QString& etiqueta);
    QString ChecaCartao();
    QString SolicitarPLP(const QString& objetos, const QString& idPlp, const QStringList& etiquetas);
    QString NroDiretoria(const QString& uf);

    void BtnGravarClick();
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnOKClick();
    void BtnVoltarClick();
    void BtnValidadeClick();
    void BtnListaClick();

private:
    void abreServicos();
    void preencheTransportadoras();
    QString filial_;
    DadosContrato dados_;
    QString contratoServicos_; // the contract whose services the grid lists
    QString servicoEditado_; // the carrier code of the row being changed; empty for a new row
};

} // namespace nvx::correios
