#pragma once
// "Parâmetros": the company row of the branch, its accountant, and this workstation's parameter row.
#include "core/forms/tfrmbase.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace nvx::core {

struct PresetTela;

// The caller shows the tabs of its mode (company, workstation, or the start-up's
// essential-data mode with SemDadosEssenciais set) and runs it modally. The screen
// gathers; the saving is one transaction in the routines of gravaparametros, and
// the run-time values of the main window follow a workstation save.
class TFrmEmpr : public TFrmBase {
public:
    explicit TFrmEmpr(QWidget* parent = nullptr);
    ~TFrmEmpr() override;

    // The start-up opened the screen because the workstation's essential data are
    // missing: a valid save or the end of the program are the only ways out.
    bool SemDadosEssenciais = false;

    // Tab visibility ("TabVisible"), the active tab ("Active") and captions
    // ("Caption") that the caller writes before showing.
    void AplicaPreset(const PresetTela& preset);
    // The parameter screen in its essential-data mode, run modally.
    static void AbreDadosEssenciais();

    void FormShow();
    void DBModImpChange();
    void cmbxTipoVendaConsumidorChange();
    void cmbxModeloImpConsumidorChange();
    void DBTipo_MenuChange();
    // The state check of the company's state, or of the accountant's own.
    void DBESTADOChange(bool contador = false);
    void DBNCaixaExit();
    void DBMatrizClick();
    void DBInstituicaoClick();
    // The accountant's state, municipality and city (the municipality's name) into its row.
    void ContadorBeforePost(QVariantMap& contador);
    void BtnImagemClick();
    void BtnTimbreClick();
    void BtnTimbreWebClick();
    void BtnTimbreNFeClick();
    void BtnColorClick();
    void BtnEnviaWebClick();
    void BtnCertificadoClick();
    void BtnConfirmarClick();
    void BtnCancelarClick();

    QTabWidget* PageControl1;
    QWidget *tbshCadastro, *tbshTimbre, *tbshEmail, *tbshGeral, *tbshDanfe, *tbshNFeNFCe, *tbshSelos, *tbshContador,
        *tbshConfiguracao, *tbshTelaPrincipal;
    QToolButton* BtnProcesso;
    QLabel* LblProcesso;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

protected:
    void formShow() override { FormShow(); }
    // In the essential-data mode every way out but a valid save ends the program.
    bool formCloseQuery() override;

private:
    // The tabs, each with its controls bound to the columns of its row.
    void CriaAbaCadastro();
    void CriaAbaTimbre();
    void CriaAbaEmail();
    void CriaAbaGeral();
    void CriaAbaDanfe();
    void CriaAbaNFe();
    void CriaAbaContador();
    void CriaAbaConfiguracao(const QStringList& impressoras);
    void CriaAbaTelaPrincipal();
    // The two saves of BtnConfirmarClick: the workstation modes and the company mode.
    void GravaEstacao();
    void GravaEmpresa();

    struct Controles;
    std::unique_ptr<Controles> c_;
};

} // namespace nvx::core
