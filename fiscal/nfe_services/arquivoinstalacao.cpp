/*
 * Turns an installation setting into a file name, trimming the value first so that one made of
 * blanks counts as unset.
 */
#include "fiscal/nfe_services/arquivoinstalacao.h"

#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"

#include <QDir>

namespace nvx::nfe {

QString ArquivoDaInstalacao(const QString& chave)
{
    const QString arquivo = installSettings().value(chave).trimmed();
    if (arquivo.isEmpty() || QDir::isAbsolutePath(arquivo))
        return arquivo;
    return programFolder() + arquivo;
}

} // namespace nvx::nfe
