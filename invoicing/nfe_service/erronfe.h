#pragma once
#include <QString>

#include <stdexcept>

// A failure of the document builder whose text is the answer itself: the item and
// payment-form texts that CriarXML gives back as they stand, without the step label.
namespace nvx::invoicing {

class ErroNFe : public std::runtime_error {
public:
    explicit ErroNFe(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

} // namespace nvx::invoicing
