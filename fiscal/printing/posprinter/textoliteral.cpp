/*
 * Blanks control characters first and then splits and wraps the text.
 */
#include "fiscal/printing/posprinter/textoliteral.h"

namespace nvx::posprinter {

QString textoLiteral(const QString& dado)
{
    if (dado.isEmpty())
        return {};
    static const QString abre = QStringLiteral("<ignorar_tags>");
    static const QString fecha = QStringLiteral("</ignorar_tags>");
    QString limpo = dado;
    for (QChar& c : limpo)
        if ((c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\r')) || c.unicode() == 127
            || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            c = QLatin1Char(' ');
    // For "a</b" one block ends after "a<" and the next begins with "/b", so the two characters
    // never stand together inside a block.
    limpo.replace(QLatin1String("</"), QLatin1Char('<') + fecha + abre + QLatin1Char('/'));
    return abre + limpo + fecha;
}

} // namespace nvx::posprinter
