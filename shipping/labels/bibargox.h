#pragma once
// Shipping labels and three-across product labels on Argox printers through the
// calls of the maker's driver (answered by WinPpla).
#include "shipping/labels/winppla.h"

namespace nvx::labels::BibArgox {

// The driver of the program; tests put their own in its place.
WinPpla& Driver();
void setDriver(std::unique_ptr<WinPpla> driver);

// One shipping label (sender, recipient, carrier, invoice and weight, postal-code
// and invoice barcodes). Raises ENvETQ when the printer cannot be reached.
void ImprimeEtiquetaArgox(const QString& vNome, const QString& vEnd, const QString& vBairro,
                          const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                          const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF,
                          const QString& vTransp, const QString& vPeso);
// One cell (column 1..3, `Passo` apart) of a three-across product label; column 3
// prints the row.
void ImprimeCodBarrasArgox(int Col, int Passo, const QString& Tit, const QString& Codigo);
// Prints a row of one or two cells.
void FinalizaCodBarrasArgox();

} // namespace nvx::labels::BibArgox
