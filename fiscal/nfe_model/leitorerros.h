#pragma once
#include <QString>

#include <stdexcept>

// The errors of the XML readers: a content that does not convert to the kind
// asked for, and a document file that cannot be read; each carries its
// Portuguese message.
namespace nvx::nfe {

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem)
    {
    }
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

class EArquivoError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

} // namespace nvx::nfe
