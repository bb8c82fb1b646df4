/*
 * Chooses the base folder and the literal for documents, voidings and events, and leaves the
 * levels and their creation to GetPath.
 */
#include "fiscal/nfe_services/tarquivosconfnfe.h"

#include "fiscal/nfe_services/tconfiguracoes.h"
#include "fiscal/nfe_services/tnvdfe.h"

#include "platform/base/programfolder.h"

#include <QDir>

namespace nvx::nfe {

QString TArquivosConfNFe::GetPathNFe(const QDateTime& Data, const QString& CNPJ, const QString& IE, int Modelo)
{
    QString palavra;
    // Any model other than 0, 55 and 65 leaves the word empty, so GetPath adds no literal level.
    if (Modelo == 0)
        palavra = configuracoes_->Owner() ? configuracoes_->Owner()->GetNomeModeloDFe() : QStringLiteral("NFe");
    else if (Modelo == 55)
        palavra = QStringLiteral("NFe");
    else if (Modelo == 65)
        palavra = QStringLiteral("NFCe");
    // The word serves both as the literal and as the model's description.
    return GetPath(PathNFe, palavra, CNPJ, IE, Data, palavra);
}

QString TArquivosConfNFe::GetPathInu(const QString& CNPJ, const QString& IE)
{
    // The empty date makes GetPath use today for the date levels.
    return GetPath(PathInu, QStringLiteral("Inu"), CNPJ, IE, QDateTime());
}

QString TArquivosConfNFe::GetPathEvento(TdfTpEvento tipoEvento, const QString& CNPJ, const QString& IE,
                                        const QDateTime& Data)
{
    QString pasta = GetPath(PathEvento, QStringLiteral("Evento"), CNPJ, IE, Data);
    // The event type gets a folder below the one GetPath has already created, so this last level
    // must be created here.
    if (AdicionarLiteral) {
        pasta = withTrailingSlash(pasta) + TipoEventoParaNome(tipoEvento);
        QDir().mkpath(pasta);
    }
    return pasta;
}

} // namespace nvx::nfe
