/*
 * Stores names in one normalized form, so lookups can compare bytes directly.
 */
#include "fiscal/printing/posprinter/tnvtag.h"

namespace nvx::posprinter {

void TNvTag::setNome(const QByteArray& nome)
{
    QByteArray n = nome.trimmed().toLower();
    if (!n.startsWith('<'))
        n.prepend('<');
    if (!n.endsWith('>'))
        n.append('>');
    nome_ = n;
}

} // namespace nvx::posprinter
