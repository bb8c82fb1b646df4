#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// The printing that follows a recorded order (its document, labels, receipts): a
// failure never undoes the order and is always told, with its reason, so that the
// user knows the order is kept and can be printed again.
namespace nvx::sales {

// A document that could not be printed: the printer is missing, could not be
// opened or its queue refused the job. `motivo` says which, in Portuguese.
class FalhaImpressao : public std::runtime_error {
public:
    explicit FalhaImpressao(const QString& motivo);
    QString motivo() const { return motivo_; }

private:
    QString motivo_;
};

// "O pedido <nped> foi gravado, mas não foi possível imprimir: <motivo>".
QString MensagemFalhaImpressao(int nped, const QString& motivo);

// Runs `imprime` for order `nped`, already recorded. Nothing when it printed;
// otherwise the message above with the reason of the exception that left it.
std::optional<QString> ImprimePedidoGravado(int nped, const std::function<void()>& imprime);

} // namespace nvx::sales
