/*
 * Keeps empty commands out on both Add and Insert, so a setting without a command leaves no blank
 * line in the text sent.
 */
#include "shipping/labels/tnvetqcmdlist.h"

namespace nvx::labels {

int TNvETQCmdList::Add(const QByteArray& comando)
{
    if (comando.isEmpty())
        return -1;
    itens_.append(comando);
    return int(itens_.size()) - 1;
}

void TNvETQCmdList::Insert(int indice, const QByteArray& comando)
{
    if (!comando.isEmpty())
        itens_.insert(indice, comando);
}

QByteArray TNvETQCmdList::Text() const
{
    QByteArray s;
    for (const QByteArray& c : itens_)
        s += c + "\r\n";
    return s;
}

} // namespace nvx::labels
