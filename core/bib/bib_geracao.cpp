/*
 * Gives the text that ExecutaGeracao answers when the routine's lock is held.
 */
#include "core/bib/bib_geracao.h"

namespace Bib {

QString MensagemOutroUsuario()
{
    return QStringLiteral("Tem outro usuário utilizando esta rotina neste momento. Verifique");
}

} // namespace Bib
