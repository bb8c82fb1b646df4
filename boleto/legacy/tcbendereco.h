#pragma once
// The postal address of a party on a title.
#include <QString>

namespace nvx::cobranca {

class TcbEndereco {
public:
    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString EMail;

    QString Estado() const { return estado_; }
    // Keeps the first 2 characters.
    void setEstado(const QString& valor) { estado_ = valor.left(2); }
    QString CEP() const { return cep_; }
    // Keeps the first 8 characters.
    void setCEP(const QString& valor) { cep_ = valor.left(8); }

private:
    QString estado_;
    QString cep_;
};

} // namespace nvx::cobranca
