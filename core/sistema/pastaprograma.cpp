/*
 * Supplies two fixed lists of relative paths; the folder list names a parent before its
 * subfolders, so folders can be created in that order.
 */
#include "core/sistema/pastaprograma.h"

namespace nvx::core {

QStringList MarcadoresPastaPrograma()
{
    return {QStringLiteral("Schemas/atualizado40149.txt"), QStringLiteral("Report/atualizado4.txt"),
            QStringLiteral("Boletos/Report/Boleto.fr3")};
}

QStringList PastasSuporte()
{
    return {QStringLiteral("Schemas"), QStringLiteral("Report"), QStringLiteral("Boletos"),
            QStringLiteral("Boletos/Report"), QStringLiteral("Boletos/Logos")};
}

} // namespace nvx::core
