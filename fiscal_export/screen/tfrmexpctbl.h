#pragma once
#include "core/forms/tfrmbase.h"

#include <QDate>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::fiscal_export {

struct EstadoExportacao;

// "Exportação": one fiscal or accounting file of a period in the layout chosen. A run
// checks the fields, audits the period (product types, unauthorised documents,
// coupons without Z reduction, SAT coupons, the inventory questions and, for SPED,
// every invoiced order) before a single byte is written, offers an administrator the
// adjustments found, and then hands the run's state to the writer of the layout.
class TFrmExpCtbl : public core::TFrmBase {
public:
    explicit TFrmExpCtbl(QWidget* parent = nullptr);
    ~TFrmExpCtbl() override;

    // The layouts, in the order of the list.
    static const QStringList& Padroes();

    void cmbPadraoChange();
    void BDirClick();
    void BtnDiskClick();
    void BtnEmailClick();

    QToolButton* BtnProcesso = nullptr;
    QLabel* LblProcesso = nullptr;
    QComboBox* cmbPadrao = nullptr;
    QLabel* lblPortaria = nullptr;
    QLineEdit* edtInicio = nullptr;
    QLineEdit* edtFim = nullptr;
    QLineEdit* edtNomeArq = nullptr;
    QPushButton* BDir = nullptr;
    core::GrupoRadio* TipoNF = nullptr;
    core::GrupoRadio* RGTipoNF = nullptr;
    QLabel* LblCodEmpr = nullptr;
    QLineEdit* EdtCodEmpr = nullptr;
    QLabel* LblCaixa = nullptr;
    QLineEdit* EdtCaixa = nullptr;
    QCheckBox* ChkInventario = nullptr;
    QLabel* LblPerfil = nullptr;
    QLineEdit* Perfil = nullptr;
    QLabel* LblTpConta = nullptr;
    QLineEdit* TpConta = nullptr;
    QCheckBox* ChkBlocoK = nullptr;
    // The ICMS credit carried into E110 of the SPED Fiscal layouts, filled from the
    // previous month's file and editable.
    QLabel* LblSaldoCredorAnt = nullptr;
    QLineEdit* edtSaldoCredorAnt = nullptr;
    QLabel* lblProcessamento = nullptr;
    QLabel* QTPROC = nullptr;
    QProgressBar* Barra1 = nullptr;
    QPushButton* BtnDisk = nullptr;
    QPushButton* BtnEmail = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // The year and month of the default period.
    int vAno = 0;
    int vMes = 0;

    // The state of the last run, as its writer left it.
    const EstadoExportacao* Estado() const { return estado_.get(); }

protected:
    void formShow() override;

private:
    // The checks and questions before anything is written; false ends the run.
    bool verificaCampos(const QDate& inicio, const QDate& fim);
    bool auditaPeriodo(EstadoExportacao& estado, bool sped);
    bool perguntasInventario(const QDate& fim);
    bool inventarioBlocoK(const EstadoExportacao& estado);
    void progresso(const QString& texto, int processados, int posicao, int maximo);
    QString padrao() const;
    bool ehSped() const;
    void preencheSaldoCredor();

    std::unique_ptr<EstadoExportacao> estado_;
    qint64 ultimaPintura_ = 0;
};

} // namespace nvx::fiscal_export
