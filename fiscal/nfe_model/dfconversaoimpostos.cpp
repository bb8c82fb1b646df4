#include "fiscal/nfe_model/dfconversaoimpostos.h"

namespace nvx::nfe {

QString CSOSNParaSufixoGrupo(TdfCSOSNIcms valor)
{
    switch (valor) {
    case csosn101: return QStringLiteral("101");
    case csosn102: case csosn103: case csosn300: case csosn400: return QStringLiteral("102");
    case csosn201: return QStringLiteral("201");
    case csosn202: case csosn203: return QStringLiteral("202");
    case csosn500: return QStringLiteral("500");
    case csosn900: return QStringLiteral("900");
    case csosnVazio: break;
    }
    return QString();
}

QString CSOSNParaSufixoId(TdfCSOSNIcms valor)
{
    switch (valor) {
    case csosn101: return QStringLiteral("10c");
    case csosn102: case csosn103: case csosn300: case csosn400: return QStringLiteral("10d");
    case csosn201: return QStringLiteral("10e");
    case csosn202: case csosn203: return QStringLiteral("10f");
    case csosn500: return QStringLiteral("10g");
    case csosn900: return QStringLiteral("10h");
    case csosnVazio: break;
    }
    return QString();
}

} // namespace nvx::nfe
