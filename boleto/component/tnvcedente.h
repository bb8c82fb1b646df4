#pragma once
// The beneficiary of a batch of boletos: who is paid, with the bank account.
#include "boleto/component/tnvboletotipos.h"

#include <QString>

namespace nvx::boleto {

class TNvBoleto;

// Plain fields are stored as given; the tax number, agency and account are
// normalised by their setters, which use the selected bank's sizes.
class TNvCedente {
public:
    explicit TNvCedente(TNvBoleto& boleto) : boleto_(boleto) {}

    QString Nome;
    TNvPessoaCedente TipoInscricao = TNvPessoaCedente::pJuridica;
    QString AgenciaDigito, ContaDigito;
    QString CodigoCedente, Convenio, Modalidade;
    QString Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP;
    TNvResponEmissao ResponEmissao = TNvResponEmissao::tbCliEmite;

    const QString& CNPJCPF() const { return cnpjcpf_; }
    // Validated as a CPF or CNPJ by TipoInscricao and stored formatted; empty is
    // accepted. An invalid number raises and keeps the stored one.
    void setCNPJCPF(const QString& valor);
    const QString& Agencia() const { return agencia_; }
    // A non-zero whole number is zero-filled to the bank's agency size; a longer
    // one raises naming the field and keeps the stored agency.
    void setAgencia(const QString& valor);
    const QString& Conta() const { return conta_; }
    // A non-zero whole number is zero-filled to the bank's account size; a longer
    // one raises naming the field and keeps the stored account.
    void setConta(const QString& valor);

private:
    TNvBoleto& boleto_;
    QString cnpjcpf_, agencia_, conta_;
};

} // namespace nvx::boleto
