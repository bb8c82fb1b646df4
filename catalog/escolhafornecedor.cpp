/*
 * Runs the supplier screen as a picker and returns the CODIGO of its result; a result without that
 * key gives an empty string.
 */
#include "catalog/escolhafornecedor.h"
#include "core/forms/telas.h"

#include <QVariantMap>

namespace nvx::catalog {

QString EscolheFornecedor(QWidget* dono)
{
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), true}}}, dono,
                            QStringLiteral("BtnEditoraClick"));
    return escolhido.value(QStringLiteral("CODIGO")).toString();
}

} // namespace nvx::catalog
