/*
 * Runs the printing of a recorded order and turns an exception that leaves it into the user's
 * message.
 */
#include "sales/pedido/falhaimpressao.h"

#include "platform/base/utf8.h"

namespace nvx::sales {

FalhaImpressao::FalhaImpressao(const QString& motivo) : std::runtime_error(motivo.toStdString()), motivo_(motivo) {}

QString MensagemFalhaImpressao(int nped, const QString& motivo)
{
    // The reason goes in last, so a "%1" inside it stays plain text.
    return u8("O pedido %1 foi gravado, mas não foi possível imprimir: %2").arg(nped).arg(motivo);
}

std::optional<QString> ImprimePedidoGravado(int nped, const std::function<void()>& imprime)
{
    try {
        // Must precede the std::exception handler, which would catch this type too.
        imprime();
    } catch (const FalhaImpressao& e) {
        return MensagemFalhaImpressao(nped, e.motivo());
    } catch (const std::exception& e) {
        const QString motivo = QString::fromUtf8(e.what()).trimmed();
        return MensagemFalhaImpressao(nped, motivo.isEmpty() ? u8("erro desconhecido") : motivo);
    }
    return std::nullopt;
}

} // namespace nvx::sales
