#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace nvx::catalog {

// "Cadastro de Tipo de Produto": the product types over DM->Tipo_Produto with their
// NCM, CEST, tax situation codes, rates and markup. The tax code lists store the
// leading code of the chosen entry. "A&plicar" reprices every product of a type by
// its markup; "I&BPT/CEST" downloads the public NCM/CEST and IBPT tables and brings
// every type's tax burden up to date. The product registries pick a type through it
// in selection mode.
class TFrmCadTipoProd : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmCadTipoProd(QWidget* parent = nullptr);

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    void Excluir() override;
    void Confirmar() override;
    void EdtPesquisaChange() override;

    void TbsFichaEnter();
    void CSTChange();
    void BtnAtIBPTClick();
    void BtnRecalcClick();
    void BtnCancelar2Click();
    // The NCM's tax burden into the row being edited ("Inclui") or into the current
    // row, posted ("Atualiza").
    void Atualiza_Aliq(const QString& ncm, const QString& modo);
    void AtualizaIBPT();

    // The picker of the product registries: the chosen type's code and name, empty
    // when none was chosen.
    static QVariantMap Escolhe(QWidget* parent);

    QComboBox* PesquisaPor; // "Nome" / "NCM"
    QLabel* LblVersao;
    QLineEdit* DBCodigo;
    QLineEdit* DBNome;
    QLineEdit* DBUn;
    QLineEdit* DBNCM;
    QLineEdit* DBCest;
    QLineEdit* DBSecao;
    QLabel* LblSecao;
    QLineEdit* DBMargem;
    QComboBox* CbArred;
    QComboBox* CbOrigem;
    QComboBox* CbCST;
    QComboBox* CbCSOSN;
    QComboBox* CbIPIE;
    QComboBox* CbIPIS;
    QComboBox* CbPIS;
    QComboBox* CbPISE;
    QComboBox* CbCOFINS;
    QComboBox* CbCOFINSE;
    QTabWidget* PgcImpostos;
    QWidget* TbsICMS;
    QWidget* TbsSimples;
    QWidget* TbsMVA;
    QPushButton* BtnAtIBPT;
    QPushButton* BtnRecalc;
    QToolButton* BtnIBPT;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void formShow() override;

private:
    void monta();
    QLineEdit* edita(QWidget* pai, const char* nome, const char* coluna, const char* titulo, int x, int y, int w,
                     bool numero);
    QComboBox* lista(QWidget* pai, const char* nome, const char* titulo, const std::vector<const char*>& itens, int x,
                     int y, int w);
    bool simples() const;
    void gravaListas();
    void mostraVersao();
};

} // namespace nvx::catalog
