#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Bib {

// The coupon viewer as the text documents drive it: it holds the workstation's order
// or receipt printer, the matrix page (`Lista`) or the ticket (`Cupom`) being composed,
// and sends them. The receipt-printer pack provides it, registered at start-up.
class VisualizadorTexto {
public:
    virtual ~VisualizadorTexto();

    virtual int Largura() const = 0;           // columns of the printer
    virtual int LimLinhas() const = 0;         // lines usable before a page break
    virtual const QString& Margem() const = 0; // left margin of the receipts
    virtual QStringList& Lista() = 0;
    virtual QStringList& Cupom() = 0;

    // Opens the workstation's order printer; false after the viewer's message when
    // it cannot.
    virtual bool AtivaMiniImpressora() = 0;
    // A half or a full page for a document of that many item lines.
    virtual void DefinePagina(int linhasItens) = 0;
    // Ends and sends the page of Lista, with the continuation line when another follows.
    virtual void ImprimePagMatricial(bool continua) = 0;
    // Prints Cupom and cuts the paper.
    virtual void ImprimeCupom() = 0;
    // Shows Cupom in the viewer's window modally: "Imprimir" prints it (as often
    // as pressed), "Sair" closes.
    virtual void MostraCupom() = 0;
};

using CriaVisualizadorTexto = std::function<std::unique_ptr<VisualizadorTexto>()>;

void RegistraVisualizadorTexto(CriaVisualizadorTexto cria);
// A new viewer from the registered maker; raises when none was registered.
std::unique_ptr<VisualizadorTexto> NovoVisualizadorTexto();

} // namespace Bib
