/*
 * Collapses consecutive line breaks and surrounding blanks into one space, then trims both ends.
 */
#include "platform/base/umalinha.h"
#include <QRegularExpression>

namespace nvx {

QString umaLinha(const QString& texto)
{
    static const QRegularExpression quebra(QStringLiteral("[ \\t]*[\\r\\n]+[ \\t]*"));
    return QString(texto).replace(quebra, QStringLiteral(" ")).trimmed();
}

} // namespace nvx
