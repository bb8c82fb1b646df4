#pragma once
#include "fiscal/printing/posprinter/tnvposprinter.h"

#include <QString>
#include <QStringList>

namespace nvx::posprinter {

// The coupon viewer "Visualizador de Cupons": holds the workstation's order or
// receipt printer and the text being printed on it. A text-printing routine creates
// it, activates the printer, composes either matrix pages in `Lista` (sent one page
// at a time) or one ticket in `Cupom`, prints and frees it. The printer tags of the
// text ("</zera>", "<c>", "</c>", "</corte_total>") become the model's own bytes in
// the printer component.
class TFrmVisCupom {
public:
    // Largura from the workstation's parameter row (CFG.LARGURA), Margem five spaces.
    TFrmVisCupom();

    int Largura = 48;        // columns
    int QtLinhasPag = 66;    // lines of a physical page
    int LimLinhas = 58;      // lines usable before a page break
    QStringList Lista;       // the matrix page being composed
    QString Margem = QStringLiteral("     ");
    QStringList Cupom;       // the ticket sent to the receipt printer

    TNvPosPrinter MiniImpressora;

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
    // Prints Cupom with the condensed print and the full cut of its width.
    void BtnOKClick();

    // The port as the device transport reads it: a bare "host:port" is a TCP printer.
    static QString PortaDispositivo(const QString& porta);
    // The component's model for the workstation's mini-printer setting.
    static TNvPosPrinterModelo ModeloMiniImpressora(const QString& nome);
};

} // namespace nvx::posprinter
