#include "platform/base/programfolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace nvx {

QString withTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("NVX_HOME");
    if (!home.isEmpty())
        return withTrailingSlash(QDir(home).absolutePath());
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

} // namespace nvx
