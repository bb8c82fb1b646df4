/*
 * Runs xmllint as a separate process and turns its exit code into an empty string or an error
 * text; failing to start also gives "xmllint não terminou".
 */
#include "conferenciaxml.h"

#include <QProcess>

namespace nvx::invoicing::teste {

QString XmllintSchema(const QString& arquivo, const QString& xsd)
{
    QProcess x;
    x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                        QStringLiteral(NVX_NFE_SCHEMAS "/") + xsd, arquivo});
    if (!x.waitForFinished(60000))
        return QStringLiteral("xmllint não terminou");
    return x.exitCode() == 0 ? QString() : QString::fromUtf8(x.readAllStandardError());
}

} // namespace nvx::invoicing::teste
