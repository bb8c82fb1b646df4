/*
 * Decides when a party code is final, passing only the placeholder and two-character series on to
 * the number generators in Bib.
 */
#include "parties/codigoparte.h"
#include "core/bib/bib_codigos_novos.h"

namespace nvx::parties {

QString CodigoAoSalvar(db::Connection& c, const QString& tipo, const QString& codigo)
{
    return codigo == kCodigoAGerar ? Bib::ProximoCodigoCliforn(c, tipo) : codigo;
}

QString CompletaCodigo(db::Connection& c, const QString& tipo, const QString& texto)
{
    return texto.size() == 2 ? Bib::ProximoCodigoSerie(c, tipo, texto) : texto;
}

} // namespace nvx::parties
