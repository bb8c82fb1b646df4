#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "shipping/etiquetasprodutos.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::shipping {

// "Etiquetas para Entrada de Produtos": the supplier entries of the branch from a
// date; the clerk marks the entries whose goods are to be labelled and prints one
// label per unit received on the chosen model. Nothing is written to the database:
// the list and its marks live in memory.
class TFrmCEtiqf : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmCEtiqf(QWidget* parent = nullptr);
    ~TFrmCEtiqf() override;

    QLabel* LbInicio;
    QLineEdit* EdtInicio;
    QPushButton* BtnFiltrar;
    QTableView* DBGrid1;
    QComboBox* ModCB;

    // The model indexes of ModCB.
    enum Modelo { ArgoxPlus = 0, ZebraCodBarras = 1, ZebraPreco = 2, DeskJet = 3, Matricial = 4 };

    // The list (NPED, DTPED, NF, SERIE, ES, VLPED, CLIFORN, NOME, marks in IMP); its
    // edits never reach the database.
    nvx::db::Query Ctr;
    // The entries marked in the list shown.
    int Marcadas();

    // The glyphs of the buttons; derived screens call it once more for the buttons they add.
    void FormCreate();
    void TratarComandoSistema(nvx::core::ComandoSistema comando) override;

    void BtnFiltrarClick();
    // Marks or unmarks the current row.
    virtual void DBGrid1DblClick();
    void DBGrid1KeyPress(QChar& Key);
    virtual void BtnImpClick();
    // The products of the marked entries in list order, each with its units received;
    // `semCodigo` gathers, on the barcode models, the codes left out for want of a
    // valid EAN-13.
    QList<ProdutoEtiqueta> GeraARQ(QStringList* semCodigo = nullptr);

protected:
    void formShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The criteria row, where a derived screen places its own fields.
    QGridLayout* criterios_;
    // The list's statement and parameters; false (with its message shown) when the
    // criteria cannot be used.
    virtual bool consultaLista(QString& sql, QVariantMap& parametros);
    virtual QString semLinhas() const;
    // The items table of the listed operations.
    virtual QString tabelaItens() const { return QStringLiteral("MOVFOR"); }
    void colunasGrade(const QString& tituloNome, const QString& tituloNF);

private:
    void ImpTermica(const QList<ProdutoEtiqueta>& produtos);
    void ImpDeskJet(const QList<ProdutoEtiqueta>& produtos);
    void ImpMatricial(const QList<ProdutoEtiqueta>& produtos);
};

} // namespace nvx::shipping
