#pragma once
#include "shipping/atendimento/textosatendimento.h"

#include <functional>

class QWidget;

namespace nvx::posprinter {
class TFrmVisCupom;
}

// What the prints of the serving and receipt screens share: the printer question, the
// choice between the text list and the banded report, and the text pages sent to the
// order printer.
namespace nvx::shipping::atendimento {

// "Verifique se a impressora está OK para continuar" under `caption`; true on Yes.
bool ConfirmaImpressora(const QString& caption);
// The workstation's order printer takes text lists ("Matricial (Texto)").
bool ImpressoraDeTexto();
// The page header's date and company for lines of `largura`.
CabecalhoTexto CabecalhoDaEmpresa(int largura);
// Activates the order printer, lets `pagina` set the page size, and sends the pages
// `monta` builds for the printer's width and page limit; false, after the viewer's
// message, when the printer cannot be activated.
bool ImprimePaginasTexto(QWidget* pai, const std::function<void(posprinter::TFrmVisCupom&)>& pagina,
                         const std::function<QList<PaginaTexto>(int largura, int limite)>& monta);

} // namespace nvx::shipping::atendimento
