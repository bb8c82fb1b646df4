/*
 * Reduces the outcome of a complete write to yes or no, and settles the file name that comes out
 * of a save dialog.
 */
#include "platform/sheet/gravaplanilha.h"
#include "platform/sheet/escritorxlsx.h"

namespace nvx::sheet {

bool GravaPlanilha(const QString& caminho, const std::function<bool(EscritorXlsx&)>& escreve, bool memoriaConstante)
{
    return EscritorXlsx::gravaCompleta(caminho, escreve, memoriaConstante) == EscritorXlsx::Gravacao::Gravado;
}

QString ComExtensaoXlsx(const QString& escolhido)
{
    // Blanks alone count as empty, and an ending such as ".XLSX" is kept as typed.
    if (escolhido.trimmed().isEmpty() || escolhido.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return escolhido.trimmed().isEmpty() ? QString() : escolhido;
    return escolhido + QStringLiteral(".xlsx");
}

} // namespace nvx::sheet
