#pragma once
#include <QString>

#include <stdexcept>

// The errors of the fiscal-document components, each carrying its Portuguese
// message: the base, the NF-e component's, the document text that is not
// whole XML, and the certificate that does not
// let its private key out.
namespace nvx::nfe {

class ENvDFeException : public std::runtime_error {
public:
    explicit ENvDFeException(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem)
    {
    }
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

class ENvNFeException : public ENvDFeException {
public:
    using ENvDFeException::ENvDFeException;
};

// A document text that is not whole, well-formed XML: cut anywhere or damaged.
// `detalhe` (where the parser stopped, which file) follows the fixed words.
class EXMLIncompleto : public ENvNFeException {
public:
    explicit EXMLIncompleto(const QString& detalhe = QString())
        : ENvNFeException(QString::fromUtf8("XML da NF-e incompleto") + detalhe)
    {
    }
};

class ENvDFeExceptionNoPrivateKey : public ENvDFeException {
public:
    ENvDFeExceptionNoPrivateKey()
        : ENvDFeException(QString::fromUtf8("Certificado não permite Exportar Chave Privada."))
    {
    }
};

} // namespace nvx::nfe
