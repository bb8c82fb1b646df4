/*
 * Works out the program's folder and compares or searches folders. NVX_HOME, read anew on each
 * call, comes first; otherwise the way the program was started decides between the folder of a
 * link and that of the real executable.
 */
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
    return withTrailingSlash(
        executableFolder(QCoreApplication::arguments().value(0), QCoreApplication::applicationDirPath()));
}

QString executableFolder(const QString& chamado, const QString& pastaArquivo)
{
    const QFileInfo link(chamado);
    // A name without "/" was found through PATH; QFileInfo would look for it in the current
    // folder, so it is not tested as a link.
    if (chamado.contains(QLatin1Char('/')) && link.isSymLink())
        return link.absolutePath();
    return pastaArquivo;
}

bool sameFolder(const QString& a, const QString& b)
{
    const auto caminho = [](const QString& p) {
        const QFileInfo f(p);
        // Empty when the path does not exist; cleanPath then drops a trailing "/", so "nova/" and
        // "nova" still compare equal.
        const QString canonico = f.canonicalFilePath();
        return canonico.isEmpty() ? QDir::cleanPath(f.absoluteFilePath()) : canonico;
    };
    return caminho(a) == caminho(b);
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    // The exact name wins, even where another differs from it only in case.
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

} // namespace nvx
