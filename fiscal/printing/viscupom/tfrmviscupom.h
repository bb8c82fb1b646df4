#pragma once
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace nvx::posprinter {

// The coupon viewer "Visualizador de Cupons": the window that shows a slip in
// the receipt printer's tag language and prints it ("Imprimir"), and the
// workstation's order or receipt printer the slips go to. A text-printing
// routine creates it, activates the printer, composes either matrix pages in
// `Lista` (sent one page at a time) or one ticket in the memo `Cupom`, and
// prints at once or shows it modally as a preview ("Sair" closes it).
class TFrmVisCupom : public ui::Form {
public:
    // Largura from the workstation's parameter row (CFG.LARGURA), Margem five
    // spaces; the memo holds a sample of the tag language until filled.
    explicit TFrmVisCupom(QWidget* parent = nullptr);
    ~TFrmVisCupom() override;

    QPlainTextEdit* Cupom;  // the ticket, one line per line of the memo
    QFrame* Panel1;
    QPushButton* BtnOK;      // "Imprimir"
    QPushButton* BtnCancelar; // "Sair"

    int Largura = 48;        // columns
    int QtLinhasPag = 66;    // lines of a physical page
    int LimLinhas = 58;      // lines usable before a page break
    QStringList Lista;       // the matrix page being composed
    QString Margem = QStringLiteral("     ");

    TNvPosPrinter MiniImpressora;

    // The memo's lines (none for an empty memo), and the memo filled with them.
    QStringList LinhasCupom() const;
    void SetLinhasCupom(const QStringList& linhas);

    // Opens the workstation's order printer (port vImpPed, model from vMiniImpPed);
    // false after the message when it cannot. While a FalhaComoExcecao lives it
    // raises the reason instead, for callers that tell the failure themselves.
    bool AtivaMiniImpressora();

    // For its scope, a printer that cannot be activated raises instead of showing
    // the viewer's message (the printing after a recorded order says it once).
    class FalhaComoExcecao {
    public:
        FalhaComoExcecao();
        ~FalhaComoExcecao();
        FalhaComoExcecao(const FalhaComoExcecao&) = delete;
        FalhaComoExcecao& operator=(const FalhaComoExcecao&) = delete;

    private:
        bool antes_;
    };
    // A half page (33 lines, 28 usable) when the workstation prints half pages
    // (CFG.PAGPED "2") and the items are fewer than 26, else a full page (66, 58).
    void DefinePagina(int linhasItens);
    // Ends the page of Lista (with the continuation line when another follows),
    // fills it to QtLinhasPag lines and sends it in one piece.
    void ImprimePagMatricial(bool continua);
    // Prints the memo: at 64 columns in the condensed font with the full cut,
    // at 48 with the full cut, at any other width as it is. The memo shows the
    // caller's text again afterwards, also when the printer fails (its error
    // passes to the caller).
    void BtnOKClick();

    // The port as the device transport reads it: a bare "host:port" is a TCP printer.
    static QString PortaDispositivo(const QString& porta);
    // The component's model for the workstation's mini-printer setting.
    static TNvPosPrinterModelo ModeloMiniImpressora(const QString& nome);

protected:
    void formShow() override;
};

} // namespace nvx::posprinter
