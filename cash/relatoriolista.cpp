#include "cash/relatoriolista.h"

namespace nvx::cash {

QString SubtituloCaixa(const QString& caixa, const QString& fechamento)
{
    if (!caixa.isEmpty() && !fechamento.isEmpty())
        return QStringLiteral("Caixa: ") + caixa + QStringLiteral(" - Fechamento: ") + fechamento;
    if (!caixa.isEmpty())
        return QStringLiteral("Caixa: ") + caixa;
    if (!fechamento.isEmpty())
        return QStringLiteral("Fechamento: ") + fechamento;
    return QString();
}

} // namespace nvx::cash
