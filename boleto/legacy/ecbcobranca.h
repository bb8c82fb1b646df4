#pragma once
// The failure of the remittance component: a Portuguese message the screen shows.
#include <QString>
#include <stdexcept>

namespace nvx::cobranca {

class EcbCobranca : public std::runtime_error {
public:
    explicit EcbCobranca(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

} // namespace nvx::cobranca
