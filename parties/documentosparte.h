#pragma once
#include <QString>

// The documents of a party checked before it is saved: the CPF/CNPJ against the
// person type and, for a legal person in a Brazilian state, the state registration.
namespace nvx::parties {

// True when the party may be saved with these documents; `cgc` then holds its
// digits only, the form in which CLIFORN.CGC is stored. On refusal the message of
// the check that failed has been shown (ValidaCNPJCPF's own, or the state
// registration's "Inscrição Estadual inválida para o estado ..."), and `cgc` is
// left as typed.
bool ValidaDocumentosParte(const QString& fj, QString& cgc, const QString& uf, const QString& ie);

// The same checks without a message box, for documents read from a file: the message
// of the check that failed, empty when the documents pass.
QString ErroDocumentosParte(const QString& fj, const QString& cgc, const QString& uf, const QString& ie);

} // namespace nvx::parties
