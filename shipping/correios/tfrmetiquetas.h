#pragma once
// "Etiquetas": the branch's invoiced web-shop and marketplace orders that travel by
// a Correios service of its contract. The clerk marks rows, obtains their tracking
// numbers, prints their labels, closes posting lists of up to 15 labels with Correios
// and prints the list the postal counter signs. Every Correios request goes through
// the hidden contract screen.
#include "core/forms/tfrmmodfiltro.h"

#include <QDate>
#include <QList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace nvx::correios {

class TFrmCorreios;
struct LinhaPlp;

class TFrmEtiquetas : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmEtiquetas(QWidget* parent = nullptr);
    ~TFrmEtiquetas() override;

    QComboBox* CbServico;
    QLineEdit* EdInicio;
    QLabel* LblQtde;
    QTableView* DBGrid1;
    QPushButton *BtnFiltrar, *BtnContrato, *BtnObter, *BtnManual, *BtnLimpar, *BtnExcluir, *BtnTodos, *BtnPLP;

    // The hidden contract screen, from the screen's show to its close.
    TFrmCorreios* FrmCorreios() const { return correios_.get(); }
    int QtdeMarcada() const { return qtMarcada_; }

    void IncluiEtiquetas();
    void BtnFiltrarClick();
    void BtnContratoClick();
    void BtnObterClick();
    void BtnManualClick();
    void BtnLimparClick();
    void BtnExcluirClick();
    void BtnTodosClick();
    void BtnImpClick();
    void BtnPLPClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int coluna);

protected:
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
    void formClose() override;

private:
    void ObterPLPCorreios(const QList<LinhaPlp>& linhas);
    // The list as "Filtrar" shows it, keeping the current row.
    void abreLista();
    // "Todos" and the carrier codes of the contract's services.
    void preencheServicos();
    void mostraQtde();
    bool temContrato();
    int npedAtual() const;
    // The ETIQUETAS rows of the branch from "Início:" on, with `condicao` (bound `valores`).
    QList<int> linhas(const QString& condicao, const QVariantList& valores = {}) const;

    std::unique_ptr<TFrmCorreios> correios_;
    QDate inicioScan_, inicioAnterior_;
    QDate inicio_;
    int qtMarcada_ = 0;
    QString ordem_ = QStringLiteral("nped");
};

} // namespace nvx::correios
