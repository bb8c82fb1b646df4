/*
 * Packs an event's code and name into one label and takes the code back from its first 8
 * characters.
 */
#include "cash/filtrovendas/restricaoevento.h"

namespace nvx::cash {

QString RestricaoEvento::rotulo(const QString& codigo, const QString& nome)
{
    return codigo.trimmed().leftJustified(8, QLatin1Char(' ')) + QLatin1Char(' ') + nome;
}

RestricaoEvento RestricaoEvento::doRotulo(const QString& rotulo)
{
    RestricaoEvento r;
    if (rotulo.startsWith(QLatin1String("Crit")))
        return r;
    r.codigo = rotulo.left(8).trimmed();
    // Eight leading blanks mean no restriction, so titulo stays empty too.
    if (r.codigo.isEmpty())
        return r;
    r.titulo = rotulo;
    return r;
}

} // namespace nvx::cash
