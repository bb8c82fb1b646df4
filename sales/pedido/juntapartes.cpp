/*
 * Joins the non-blank pieces in their given order; when every piece is blank, the result is empty.
 */
#include "sales/pedido/juntapartes.h"

#include <QStringList>

namespace nvx::sales {

QString JuntaPartes(std::initializer_list<QString> partes, const QString& separador)
{
    QStringList l;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty())
            l << p.trimmed();
    return l.join(separador);
}

} // namespace nvx::sales
