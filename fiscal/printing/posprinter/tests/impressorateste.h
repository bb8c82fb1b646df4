#pragma once
// Test helper: a receipt printer on the NULL port whose sends are recorded, and
// the decoding of tagged text with its state kept between calls.
#include "fiscal/printing/posprinter/eposprinterexception.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "fiscal/printing/posprinter/tnvposprinterclass.h"
#include "fiscal/printing/posprinter/tnvtagprocessor.h"
#include "platform/testing/printto.h"

#include <QList>
#include <functional>

struct ImpressoraTeste {
    explicit ImpressoraTeste(nvx::posprinter::TNvPosPrinterModelo modelo, const QString& porta = QStringLiteral("NULL"))
    {
        p.setModelo(modelo);
        p.setPorta(porta);
    }
    // Activates and records every send instead of writing it.
    void ativaGravando()
    {
        p.Ativar();
        p.OnEnviarStringDevice = [this](const QByteArray& b) {
            enviados << b;
            return true;
        };
    }
    // The bytes the tags of `texto` give (already in the printer's code page).
    QByteArray decodifica(const QByteArray& texto) { return p.TagProcessor().DecodificarTagsFormatacao(texto); }
    QByteArray hex(const QByteArray& texto) { return decodifica(texto).toHex(' '); }

    nvx::posprinter::TNvPosPrinter p;
    QList<QByteArray> enviados;
};

// The message of the exception `f` throws, or "(nenhum erro)".
template <typename E = std::runtime_error>
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(nenhum erro)");
}
