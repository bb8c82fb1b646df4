#pragma once
// The fiscal-document services and commands of the main window that are more than a preset screen.
#include <QString>

namespace nvx::core {

// Whether a document of the kind ("NE", "NC", "CE") may be issued now: the NF-e
// folder reachable, then the simulation switch, the off-line NFC-e, or the normal
// service, falling back to the contingency service (SVC-AN or SVC-RS by the
// company's state) in contingency mode 1. Shows its own messages.
bool ServicoNFeAtivo(const QString& TpNF);

void MnuConsStatusClick();
void MnuContNFeClick();
// Frees the print locks whose holder is gone and names those still held.
void MnuRestCtrNFClick();

// Cash withdrawal and supply, refused where NVCASH keeps the cash.
void mnuSangriaClick();
void mnuSuprimentoClick();

void registraComandosFiscais();

} // namespace nvx::core
