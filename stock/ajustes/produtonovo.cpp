/*
 * Swaps the word GERAR in an edit for the code of a product registered on the spot, so the caller
 * can go on with that code.
 */
#include "stock/ajustes/produtonovo.h"
#include "core/forms/telas.h"

#include <QLineEdit>

namespace nvx::stock {

void GeraProdutoNovo(QLineEdit* codigo, QWidget* dono)
{
    if (codigo->text() != QLatin1String("GERAR"))
        return;
    const QVariantMap novo = core::escolheEmTela({QStringLiteral("TFrmCadLv"), {{QString(), QStringLiteral("SoIncluir"), true}}},
                                                 dono, QStringLiteral("BtnPesqClick"));
    // An answer without a code leaves GERAR in the edit.
    if (!novo.value(QStringLiteral("nbook")).toString().isEmpty())
        codigo->setText(novo.value(QStringLiteral("nbook")).toString());
}

} // namespace nvx::stock
