#pragma once
// Test helper: the bytes a receipt printer sends to a network printer on
// 127.0.0.1, and the QR codes found in them.
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "platform/device/tests/ouvinte.h"

#include <QStringList>
#include <functional>

// The bytes that reached a listener on 127.0.0.1 while `imprime` ran on the
// printer, which is pointed at it first and deactivated after.
inline QByteArray BytesPelaRede(nvx::posprinter::TNvPosPrinter& impressora, const std::function<void()>& imprime)
{
    Ouvinte ouvinte;
    impressora.setPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(ouvinte.porta()));
    try {
        imprime();
    } catch (...) {
        impressora.Desativar();
        ouvinte.recebido();
        throw;
    }
    impressora.Desativar();
    return ouvinte.recebido();
}

// The data of every GS ( k store command (function 180) of the bytes: the QR
// codes an Epson-dialect printer was given, in order.
inline QStringList DadosQRCodeEscPos(const QByteArray& bytes)
{
    QStringList out;
    const QByteArray inicio("\x1d\x28\x6b", 3);
    for (qsizetype p = bytes.indexOf(inicio); p >= 0; p = bytes.indexOf(inicio, p + 1)) {
        const int tamanho = quint8(bytes[p + 3]) + 256 * quint8(bytes[p + 4]);
        if (bytes.mid(p + 5, 3) == QByteArray("\x31\x50\x30"))
            out << QString::fromLatin1(bytes.mid(p + 8, tamanho - 3));
    }
    return out;
}
