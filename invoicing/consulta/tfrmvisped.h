#pragma once
#include "core/forms/tfrmbase.h"

#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace nvx::core {
class TFrmRelPedido;
}

namespace nvx::invoicing {

// "Visualização de NF/Pedido": one recorded operation as its party saw it. The screen
// that opens it loads the items into the shared buffer AuxPed, positions the party
// dataset CF, fills the labels and fields below and shows the viewer (or only calls
// BtnImpClick to print). Reprint and e-mail prefer the stored fiscal document and
// fall back on the order document; the spreadsheet writes the items to a workbook.
class TFrmVisPed : public core::TFrmBase {
public:
    explicit TFrmVisPed(QWidget* parent = nullptr);

    // Filled by the caller.
    QString XML;          // the stored document's path, found again at each print or e-mail
    double vOutros = 0;   // accessory expenses, insurance and freight handed to the order print
    double TotalNF = 0;   // the document total of the spreadsheet's total row
    QString Transp;       // carrier code of the operation
    QString vOP;          // operation code

    QLabel *lblOP, *LblNPed, *lblData, *LblHora, *LblNF, *LblSerie, *LblTpnf, *LblNatOp, *LblEmissao, *LblStatusNF;
    QLabel *TQtde, *TProd, *TDesconto, *TBaseICMS, *TICMS, *TBaseST, *TST, *TIPI, *TFrete, *TSeg, *TOutros, *TNF;
    QLabel *TitEntrega, *LblEntrega, *TitDtdocto, *Lbldtdocto;
    // Filled from the party row on creation.
    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC;
    QPlainTextEdit* Memo;
    QTableView* Grid;
    QPushButton *BtnImp, *BtnEmail, *BtnPlanilha, *BtnSair;

    // The four party labels from the current row of the data module's CF.
    void FormCreate();
    // The full path of the stored XML of the shown invoice; empty when the operation
    // has no invoice or not exactly one stored document matches it.
    QString AchaXML();
    // Reprint: the stored document through the issuing service, else the order
    // document on the workstation's order printer, with a reprint note in the memo.
    void BtnImpClick();
    void BtnEmailClick();
    // The items into an .xlsx workbook chosen in the save dialog.
    void BtnPlanilhaClick();

    // The memo's lines.
    QStringList LinhasMemo() const;

    // Writes the spreadsheet of the shown operation to `arquivo`, through a temporary
    // file in the same folder that replaces it only when complete; false when it could
    // not be written (nothing left behind).
    bool GravaPlanilha(const QString& arquivo);

protected:
    // Prints the order report at once, without preview; a printer that refuses the
    // job is said.
    virtual void ImprimeRelatorio(core::TFrmRelPedido& relatorio);

private:
    QDate dataPedido() const;
    void imprimePedido();
    QString empresa(const char* coluna) const;
};

} // namespace nvx::invoicing
