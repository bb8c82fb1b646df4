#pragma once
// "Dados da Nota Fiscal": the header of every operation in which goods come in or
// come back (purchases, consignments and their settlement, returns, transfers in, the
// deposit's returns, the entry from an NF-e XML and the complementary NF-e). The
// header is typed or read from the supplier's XML, checked in a fixed order, the
// earlier operations it settles are loaded and the order screen takes it over.
#include "invoicing/headers/camposcabecalho.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace nvx::core {
class GrupoRadio;
struct PresetTela;
}
namespace nvx::nfe {
class TNvNFe;
class TNFe;
}
namespace nvx::sales {
class TelaPedido;
}

namespace nvx::invoicing {

class TFrmCabNF : public TFrmCabecalho {
public:
    explicit TFrmCabNF(QWidget* parent = nullptr);
    ~TFrmCabNF() override;

    // The presets of the command, then the operation code and arrangement they imply.
    void AplicaPreset(const core::PresetTela& preset);

    void FormCreate();
    void TpCompraClick();
    void TpUtilizacaoClick();
    void MoedaNFChange();
    void ValorProdNFExit();
    void CalcValorNF();
    void BxDevSimbPendentesClick();
    void HabilitaCampos(bool habilita);
    void BtnFornClick();
    // "Normal" or "XML" (the supplier registry pre-filled from the issuer).
    bool SelCliforn(const QString& modo);
    void DbFornChange();
    void BtnArqXMLClick();
    // The document loaded against the chosen routine.
    bool ValidaOperacao();
    // Finds (or registers) the party of an NF-e by its CNPJ.
    bool AchaCFNFe(const QString& cnpj, const QString& nome);
    void ChaveNFeEnter();
    void ChaveNFeExit();
    bool ChaveValida();
    void BtnOKClick();
    // A copy of the supplier's file under the NF-e folder; false after its message.
    bool CopiaXMLFF(const QString& arquivo);

    // Earlier operations the entry settles.
    bool ChecaCF();
    QString TemNFDevSimb();
    // Open symbolic returns of the supplier netted out of the consigned lines (AxDevFF).
    void CompensaAxDevFF(const QString& cf);
    void IncluiNFDevSimb(sales::TelaPedido& tela);
    void Inclui_NRegAntDevSimbExame(const QString& codigo, const QString& cf);
    void VendaDevSimbExame();

    // Components, by the names of the form.
    QLabel* LblProcesso = nullptr;
    QToolButton* BtnProcesso = nullptr;
    core::GrupoRadio* TpCompra = nullptr;
    QLineEdit* ArqXML = nullptr;
    QPushButton* BtnArqXML = nullptr;
    QLabel* LblChaveNfe = nullptr;
    QLineEdit* ChaveNFe = nullptr;
    core::GrupoRadio* TpUtilizacao = nullptr;
    QLabel* Lbltit = nullptr;
    QLineEdit* DBForn = nullptr;
    QPushButton* BtnForn = nullptr;
    QLabel* LblForn = nullptr;
    QLabel* LblNF = nullptr;
    QLineEdit* NumNF = nullptr;
    QLabel* LblSerie = nullptr;
    QLineEdit* Serie = nullptr;
    QLabel* LblTpNF = nullptr;
    QComboBox* TpNF = nullptr;
    QLabel* LblDtEmissao = nullptr;
    QLineEdit* DtEmissao = nullptr; // "dd/mm/yyyy"; may be empty
    QLineEdit *TBaseICMS = nullptr, *TValorICMS = nullptr, *TBaseICMSST = nullptr, *TValorICMSST = nullptr,
              *TFrete = nullptr, *TSeguro = nullptr, *TValorIPI = nullptr, *TAcess = nullptr, *ValorProdNF = nullptr,
              *DescontoNF = nullptr, *ValorNF = nullptr;
    QLabel* LblMoeda = nullptr;
    QComboBox* MoedaNF = nullptr;
    QLineEdit* CambioNF = nullptr;
    QLabel* LbLNFDevSimb = nullptr;
    QLineEdit* NFDevSimb = nullptr;
    QLabel* LblNFDev = nullptr;
    QLabel* LblPedDev = nullptr;
    QLineEdit* PedDevSimb = nullptr;
    QCheckBox* BxDevSimbPendentes = nullptr;
    QLabel* lblDtLimite = nullptr;
    QLineEdit* DtLimite = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // State of the operation.
    QString vOP, vCFOP, vNatOP, vUF, vFJ, vTipo, vOBSNF, vChaveAnt, vCNPJNFe, vTipoUtilizacao;
    QString vNotasReferenciadas = QStringLiteral("(0)");
    bool XMLOK = false;
    bool XMLImportado = false;
    bool Contribuinte = false;
    bool SimplesNacional = false;

    // The component the supplier's file is read with (the first document is it).
    nfe::TNvNFe& Componente() { return *nfe_; }

protected:
    void formShow() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void formClose() override;

private:
    void criaComponentes();
    QLineEdit* campoValor(QWidget* pai, const char* nome, const char* rotulo, int linha, int coluna);
    void marca99(QWidget* w);
    // The party row's fields as the registries and the XML read them.
    void poeParte(const QString& codigo, const QString& nome, const QString& tipo);
    bool lerXML(const QString& arquivo, QString& erro);
    // The document loaded; null when none.
    const nfe::TNFe* documento() const;
    void entregaAoPedido(sales::TelaPedido& tela);
    // The check that failed: message, focus, cursor back.
    void recusa(const QString& texto, QWidget* foco, const QString& caption = QString());
    QString cnpjDaParte() const;
    QString arquivoXML_;
    QString obsXML_; // the XML's additional information, read with its items
    std::unique_ptr<nfe::TNvNFe> nfe_;
    std::vector<QWidget*> tag99_;
};

} // namespace nvx::invoicing
