#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "shipping/separacao/apanha.h"
#include "shipping/separacao/textoapanha.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace nvx::shipping {

// What both picking-list screens share: the party or publisher filter, "Repescagem",
// the gauge of a build, the grid over the branch's rows, and printing as text on the
// receipt printer or as the report.
class TFrmApanhaBase : public core::TFrmModFiltro {
public:
    // The grid shows `campos` under `titulos`.
    TFrmApanhaBase(separacao::TipoApanha tipo, const QStringList& campos, const QStringList& titulos, QWidget* parent);
    ~TFrmApanhaBase() override;

    QLabel* Inicio;
    QLineEdit* EdtCF;
    QToolButton* BtnCF;
    QLabel* LblCF;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QCheckBox* Repescagem;
    QProgressBar* Barra1;
    QLabel* LblQtde;
    QLabel* LblCliente;
    QTableView* DBGrid1;

    db::Query AxItSep;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnCFClick();
    void AxItSepAfterScroll();
    void BtnImpClick();
    // The text print; false when the receipt printer cannot be activated.
    bool ImpMatricial();

protected:
    void BtnVisClick(QObject* Sender) override;
    // The question before a build.
    virtual QString perguntaNovoRel() const = 0;
    // The rows shown after a build or on opening; the list time label set.
    virtual void carrega() = 0;
    virtual void EdtCFChange() = 0;
    // The text pages of the loaded rows.
    virtual QList<separacao::PaginaTexto> paginas(const separacao::CabecalhoTexto& cab) = 0;
    // The report of the loaded rows, previewed modally.
    virtual void previsualiza() = 0;
    virtual QString colunaFiltro() const = 0;
    virtual QString textoTodos() const = 0;

    // The loaded rows as the text print reads them.
    QList<separacao::LinhaApanha> linhasCarregadas();

    separacao::TipoApanha tipo_;
    QDateTime hora_; // the list time read on opening or after the last build
    int napanha_ = 0;

private:
    QString escolhaCF_;
};

} // namespace nvx::shipping
