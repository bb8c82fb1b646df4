#pragma once
// Driving the tabs the customer and supplier registries share.
#include "platform/testing/screendriver.h"

#include <QTabWidget>

namespace nvx::testing {

// The tab named `nome` (its page's object name) of a registry's page control.
inline void VaiParaAba(QTabWidget* abas, const char* nome)
{
    abas->setCurrentWidget(abas->findChild<QWidget*>(QString::fromLatin1(nome)));
}

// A delivery address in Campinas (SP) typed on the "Entrega" tab and confirmed.
inline void IncluiEndereco(QWidget& registro, QTabWidget* abas, const char* rua)
{
    VaiParaAba(abas, "Entrega");
    click(registro, QStringLiteral("BtnIncEntrega"));
    setText(registro, QStringLiteral("DBEndE"), QString::fromLatin1(rua));
    setText(registro, QStringLiteral("DBUFE"), QStringLiteral("SP"));
    setText(registro, QStringLiteral("DBCODMUNE"), QStringLiteral("CAMPINAS"));
    click(registro, QStringLiteral("BtnOKEntrega"));
}

} // namespace nvx::testing
