#pragma once
// What the Correios tests set up alike: the installation's protection key and the
// SIGEP stand-in the installation's settings point at.
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/testing/servidorlocal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nvx::correios::teste {

inline void criaChave(const QTemporaryDir& pasta)
{
    nvx::installSettings().set(QStringLiteral("Segredo/ArquivoChave"), pasta.filePath(QStringLiteral("nvx.key")));
    nvx::Segredo::criaChave(nvx::Segredo::arquivoChave());
}

// Starts the stand-in, which records its requests and reads its modes in `pasta`.
inline bool iniciaSigep(nvx::testing::ServidorLocal& s, const QTemporaryDir& rede, const QTemporaryDir& pasta)
{
    nvx::testing::ServidorLocal::preparaRede(rede.path());
    if (!s.inicia({QStringLiteral("sigep"), nvx::testing::ServidorLocal::certificados(), pasta.path()}))
        return false;
    nvx::installSettings().set(QStringLiteral("Correios/EnderecoSIGEP"),
                               QStringLiteral("https://127.0.0.1:%1/SigepMasterJPA/AtendeClienteService/AtendeCliente")
                                   .arg(s.porta()));
    nvx::installSettings().set(QStringLiteral("Correios/NamespaceSIGEP"),
                               QStringLiteral("http://cliente.bean.master.sigep.bsb.correios.com.br/"));
    return true;
}

// The body of the last request the stand-in recorded in `pasta` (its headers left out).
inline QByteArray ultimoPedido(const QTemporaryDir& pasta)
{
    int ultimo = 0;
    for (const QString& n : QDir(pasta.path()).entryList({QStringLiteral("pedido-*.txt")}, QDir::Files))
        ultimo = std::max(ultimo, n.mid(7).chopped(4).toInt());
    QFile f(pasta.filePath(QStringLiteral("pedido-%1.txt").arg(ultimo)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray tudo = f.readAll();
    const qsizetype corpo = tudo.indexOf("\n\r\n");
    return corpo < 0 ? tudo : tudo.mid(corpo + 3);
}

} // namespace nvx::correios::teste
