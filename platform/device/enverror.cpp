/*
 * Carries device errors as exceptions and words system error numbers for their messages.
 */
#include "platform/device/enverror.h"

#include "platform/base/utf8.h"

#include <cerrno>

namespace nvx::device {

// The base class gets the text as UTF-8 for what(), while message() returns the QString
// unconverted.
ENvDevice::ENvDevice(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
{
}

// Numbers with the same meaning for the user share a text; an unlisted one keeps its number, so
// 9999 gives "erro 9999".
QString descricaoErro(int erro)
{
    switch (erro) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return u8("dispositivo não encontrado");
    case EACCES:
    case EPERM:
        return u8("acesso negado");
    case EBUSY:
        return u8("dispositivo em uso");
    case ECONNREFUSED:
        return u8("conexão recusada");
    case ETIMEDOUT:
        return u8("tempo esgotado");
    case EHOSTUNREACH:
    case ENETUNREACH:
        return u8("endereço inalcançável");
    case EPIPE:
    case ECONNRESET:
        return u8("conexão encerrada pelo dispositivo");
    case EIO:
        return u8("erro de entrada e saída");
    case ENOSPC:
        return u8("sem espaço no disco");
    case EISDIR:
        return u8("o nome é uma pasta");
    default:
        return u8("erro %1").arg(erro);
    }
}

} // namespace nvx::device
