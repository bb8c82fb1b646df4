/*
 * Creates a folder, copies the files of one folder into another and gives the shortened host name;
 * only the folder creation reports a failure to the user.
 */
#include "core/bib/bib_pastas.h"

#include "platform/ui/ui.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace Bib {

bool CriaDiretorio(const QString& pasta)
{
    if (!pasta.isEmpty()) {
        if (QFileInfo(pasta).isDir())
            return true;
        if (QDir().mkdir(pasta))
            return true;
    }
    nvx::ui::showMessage(QStringLiteral("Não foi possível criar o diretório : ") + pasta);
    return false;
}

void CopiaArquivos(const QString& origem, const QString& destino)
{
    const QDir de(origem);
    const QDir para(destino);
    const QFileInfoList arquivos = de.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& arquivo : arquivos) {
        const QString alvo = para.filePath(arquivo.fileName());
        // QFile::copy does not overwrite an existing file, so one of the same name has to go
        // first.
        if (QFileInfo::exists(alvo))
            QFile::remove(alvo);
        QFile::copy(arquivo.filePath(), alvo);
    }
}

QString NomeComputador()
{
    return QSysInfo::machineHostName().left(15);
}

} // namespace Bib
