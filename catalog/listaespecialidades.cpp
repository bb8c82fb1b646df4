/*
 * Fills a combo box from the ESPEC dataset shared through the data module.
 */
#include "catalog/listaespecialidades.h"

#include "core/sistema/tdm.h"

#include <QComboBox>

namespace nvx::catalog {

void PreencheEspecialidades(QComboBox* lista)
{
    using nvx::core::DM;
    // Added before the data module is tested, so the empty choice is there even without it.
    lista->addItem(QString(), QString());
    if (DM) {
        // Opened only when needed and left open, with its cursor at the end.
        if (!DM->ESPEC.active())
            DM->ESPEC.open();
        for (DM->ESPEC.first(); !DM->ESPEC.eof(); DM->ESPEC.next())
            lista->addItem(DM->ESPEC[QStringLiteral("CODIGO")].asString() + QStringLiteral(" - ")
                               + DM->ESPEC[QStringLiteral("NOME")].asString(),
                           DM->ESPEC[QStringLiteral("CODIGO")].asString());
    }
    lista->setCurrentIndex(0);
}

} // namespace nvx::catalog
