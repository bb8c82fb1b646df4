#pragma once

namespace Bib {

class VisualizadorTexto;

// Shows the ticket composed in the viewer's Cupom ("Visualizador de Cupons") with its
// print button, modally: "&Imprimir" prints it and closes, "&Cancelar" closes.
// Answers whether it was printed.
bool MostraCupom(VisualizadorTexto& visualizador);

} // namespace Bib
