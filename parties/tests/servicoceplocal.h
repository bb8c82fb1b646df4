#pragma once
#include "platform/base/installsettings.h"
#include "platform/testing/servidorlocal.h"

#include <QTemporaryDir>

// The postal-code service answered by a local server while the object lives.
struct ServicoCEPLocal {
    // Declared before the server, so it is destroyed after it.
    QTemporaryDir pasta;
    nvx::testing::ServidorLocal servidor;
    bool iniciado = false;

    ServicoCEPLocal()
    {
        nvx::testing::ServidorLocal::preparaRede(pasta.path());
        iniciado = servidor.inicia(
            {QStringLiteral("http"), nvx::testing::ServidorLocal::certificados(), QStringLiteral("server")});
        // Set after the start, because the address carries the server's port; {cep} stays literal.
        nvx::installSettings().set(QStringLiteral("CEP/Servico"),
                                   QString(QStringLiteral("https://127.0.0.1:") + QString::number(servidor.porta())
                                           + QStringLiteral("/cep/{cep}/json")));
    }
    ~ServicoCEPLocal() { nvx::installSettings().clear(); }
};
