/*
 * Answers whether the logged-in user may use a routine: the support name comes from the
 * installation settings, other rights from a column lookup, and ExigeDireito adds the refusal
 * message.
 */
#include "core/admin/direitos.h"

#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "platform/base/installsettings.h"
#include "platform/ui/ui.h"

namespace nvx::core {

QString UsuarioSuporte()
{
    return installSettings().value(QStringLiteral("Suporte/Usuario"), QStringLiteral("SUPORTE")).trimmed().toUpper();
}

bool EhUsuarioSuporte(const QString& nome)
{
    // Both sides end up trimmed and case is ignored, so " suporte " matches "SUPORTE".
    return nome.trimmed().compare(UsuarioSuporte(), Qt::CaseInsensitive) == 0;
}

bool UsuarioTemDireito(const QString& coluna)
{
    return DireitoUsuario(coluna.toLatin1().constData());
}

bool TemDireitoSuporte()
{
    return EhUsuarioSuporte(principal().vUsuario) || UsuarioTemDireito(QStringLiteral("SQL_"));
}

bool ExigeDireito(const QString& coluna)
{
    if (UsuarioTemDireito(coluna))
        return true;
    ui::showMessage(QStringLiteral("Usuário sem permissão para esta rotina."), QStringLiteral("Atenção!"));
    return false;
}

} // namespace nvx::core
