#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "shipping/maladirexped.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::db {
class Query;
}

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::shipping {

// "Etiquetas/Planilha para Expedição": the invoiced operations of the branch from a
// date, by order, invoice, party or carrier; the clerk marks the orders leaving and
// prints their labels on the chosen model (one per volume), the waybills, the
// carrier's list, or writes the carrier's spreadsheet. The screen writes nothing to
// the database: the list, its marks and the label buffer live in memory.
class TFrmExped : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmExped(QWidget* parent = nullptr);
    ~TFrmExped() override;

    QLineEdit *Ped, *NF, *EdtInicio, *DBCF;
    nvx::core::GrupoRadio *TipoCF, *Ordem;
    QComboBox *Transp, *Modelo;
    QPushButton *BtnTransp, *BtnCF, *BtnFiltrar, *BtnExcel;
    QLabel *LblTransp, *TitCF, *LblCF, *QtEtiquetas;
    QTableView* DBGrid1;

    // The order list (marks in IMP); its edits never reach the database.
    nvx::db::Query& Ctr() const { return *ctr_; }
    // The labels of the marked orders: the sum of their volumes.
    int Etiquetas() const { return qtEtiquetas_; }

    void BtnFiltrarClick();
    void DBGrid1DblClick();
    void DBGrid1KeyPress(QChar& Key);
    void PedKeyPress(QChar& Key);
    void NFKeyPress(QChar& Key);
    void TipoCFClick();
    void BtnCFClick();
    void DBCFChange();
    void BtnTranspClick();
    void TranspChange();
    void BtnImpClick();
    void BtnExcelClick();
    // The label buffer from the marked orders for the chosen model.
    MalaDirGerada GeraMalaDir();
    // The carrier code chosen in the combo; empty for every carrier.
    QString TransportadoraEscolhida() const;

protected:
    void BtnVisClick(QObject* Sender) override;
    void BtnSairClick() override;
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void marcaPorNumero(QLineEdit* campo, const char* coluna);
    void marca(bool marcado);
    void mostraContador();
    void preencheTransportadoras();
    void imprimeRelatorio(int modelo, const MalaDirGerada& g);
    void imprimeTermica(int modelo, const MalaDirGerada& g);
    void fechaMalaDir();

    std::unique_ptr<nvx::db::Query> ctr_;
    int qtEtiquetas_ = 0;
};

} // namespace nvx::shipping
