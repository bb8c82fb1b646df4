#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace nvx::invoicing {

class TFrmRelNF;
class TFrmVisPed;

// "Consulta Nota Fiscal/Pedido": the invoiced operations of the branch by party kind,
// order number, invoice number, period, party and invoice status; one of them opened
// in the viewer (or printed through it) with everything the invoice covers, and a
// listing with totals per operation. The cancellation, substitution, posterior
// invoice and order alteration screens derive from it, their caption choosing the
// operations the filter lists.
class TFrmCNF : public core::TFrmModFiltro {
public:
    explicit TFrmCNF(QWidget* parent = nullptr);
    ~TFrmCNF() override;

    QString vNomeArq = QStringLiteral("movcli"); // the kind's movement table: movcli, movfor or movfil
    QString vTipo = QStringLiteral("C");         // the kind's CLIFORN.TIPO: C, F or X
    // The condition of the last filter and its values, reused by the listing.
    QString vSQL1;
    QVariantMap vParams1;
    double vLiq = 0, vBruto = 0, vBaseICMS = 0, vICMS = 0, vBaseICMSST = 0, vICMSST = 0, vIPI = 0, vOutros = 0,
           vFrete = 0;

    QGroupBox* OD;
    QButtonGroup* ODGrupo;
    QLabel *TitCF, *LblCF;
    QLineEdit *DBCF, *Ped, *NF;
    QPushButton *BtnCF, *BtnFiltrar, *BtnLimpar, *BtnLista;
    QDateEdit *dtInicio, *dtFim;
    QGroupBox* Status;
    QButtonGroup* StatusGrupo;
    QTableView* Grid;

    // The result grid's dataset, and the header of the operation being opened.
    db::Query AxCtr, Ctr;

    // The chosen party kind (0 customer, 1 supplier, 2 branch).
    int Tipo() const;
    void DefineTipo(int item);

    void FormShow();
    void ODClick();
    void BtnCFClick();
    void DBCFChange();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnListaClick();
    // The listing's totals per operation over the last filter's condition, five to
    // a line: name + " :  " + value + nine blanks each.
    QStringList TotaisPorOperacao();
    // The operation column of a result row.
    void AxCtrCalcFields(db::DataSet& ds);

protected:
    void BtnVisClick(QObject* Sender) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The filter's condition after the criteria, by the screen's caption: the
    // operations a derived screen lists. Appends to `condicao` and `valores`.
    virtual void CondicaoLegenda(QString& condicao, QVariantMap& valores) const;
    // The criteria part of the filter (order, invoice or period, party and status);
    // false when the criteria can match nothing (an order number that is not one).
    virtual bool CondicaoCriterios(QString& condicao, QVariantMap& valores);
    // Runs the filter; false when nothing matched (after the message).
    virtual bool Filtra();
    // The viewer filled with the operation; shown, or only printed when `imprimir`.
    virtual void MostraVisualizador(TFrmVisPed& v, bool imprimir);
    // The listing previewed.
    virtual void MostraListagem(TFrmRelNF& r);

private:
    void abreOperacao(bool imprimir);
    // The receivables of an opening, kept prepared from one opening to the next.
    db::Query recebiveisNota_;
};

// "Copia Pedido": the consult as a chooser of an earlier order whose items another
// screen copies. Its OK keeps the statement of the chosen order's items in vSQLPed
// and closes with mrOk.
class TFrmCopiaPedido : public TFrmCNF {
public:
    explicit TFrmCopiaPedido(QWidget* parent = nullptr);

    QString vSQLPed;
    // The chosen order; 0 before OK.
    int NPed = 0;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::invoicing
