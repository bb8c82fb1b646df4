#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "stock/inventario/construcaoinventario.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
class TFrmModRel;
}

namespace nvx::stock {

struct FonteInventario;

// "Inventário": builds the inventory tables of the branch ("&Arquivo") and lists them
// as a report, a workbook or a CSV file of the report type ("Contábil", "Consignado",
// "Interno"); "&Pos Corte" opens the cut-off position editor.
class TFrmInventario : public core::TFrmModFiltro {
public:
    explicit TFrmInventario(QWidget* parent = nullptr);

    // The state of the last builds: the criteria caption, the date and the type.
    void FormShow();
    void TipoClick();
    void EdtEditChange();
    void BtnEditoraClick();
    void DBTipoProdChange();
    void BtnPesqClick();
    // The build of the kind chosen.
    void BtnImpClick();
    // "&Visualizar", "&Planilha" and "&CSV", told apart by the button.
    void BtnVisClick(QObject* Sender) override;
    void BtnPosCorteClick();

    void XlsContabil();
    void XlsConsig();
    void XlsInterno();
    void CSVContabil();
    void CSVConsig();
    void CSVInterno();

    // The report's heading for the report type and kind chosen.
    QString CabecalhoRelatorio() const;
    TipoRelatorioInventario tipo() const;
    EspecieInventario especie() const;

    // Tests see the report here instead of the preview.
    static std::function<void(core::TFrmModRel&)> Apresenta;

    QLineEdit* dtFim;
    core::GrupoRadio* Tipo;
    QLineEdit* EdtEdit;
    QToolButton* BtnEdit;
    QLabel* LblEditora;
    QComboBox* DBTipoProd;
    QLabel* LbTipoProd;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QToolButton* BtnPesq;
    core::GrupoRadio* TipoRelContabil;
    core::GrupoRadio* Ordem;
    QLabel* Etapa;
    QLabel* LblInicio;
    QLabel* LblFim;
    QLabel* LblContador;
    QProgressBar* Barra;
    QPushButton* BtnPlanilha;
    QPushButton* BtnCSV;
    QPushButton* BtnPosCorte;

protected:
    void showEvent(QShowEvent* event) override;
    void BtnSairClick() override;

private:
    FonteInventario fonte() const;
    bool agrupa() const;
    void planilha(TipoRelatorioInventario tipo);
    void csv(TipoRelatorioInventario tipo);
    void relatorio();
    QString textoData() const;

    DatasInventario datas_;
    bool construindo_ = false;
    bool interromper_ = false;
    bool mostrada_ = false;
};

} // namespace nvx::stock
