#pragma once
// The exception of the boleto component: a Portuguese message for the caller to show.
#include <QString>
#include <stdexcept>

namespace nvx::boleto {

class ENvBoletoException : public std::runtime_error {
public:
    explicit ENvBoletoException(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

} // namespace nvx::boleto
