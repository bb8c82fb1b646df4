#pragma once
// The bank facade of the boleto component: selects the bank's rules and forwards
// the bank numbers and printed fields to them.
#include "boleto/component/tnvboletotipos.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace nvx::boleto {

class TNvBancoClass;
class TNvBoleto;
class TNvTitulo;

class TNvBanco {
public:
    explicit TNvBanco(TNvBoleto& boleto);
    ~TNvBanco();
    TNvBanco(const TNvBanco&) = delete;
    TNvBanco& operator=(const TNvBanco&) = delete;

    TNvBoleto& NvBoleto() const { return boleto_; }

    TNvTipoCobranca TipoCobranca() const { return tipo_; }
    // The bank-rules factory: a new value replaces the rules object (the same value
    // keeps it, with any state written into it).
    void setTipoCobranca(TNvTipoCobranca tipo);
    TNvBancoClass& BancoClass() const { return *regras_; }

    int Numero() const;
    int Digito() const;
    QString Nome() const;
    const QStringList& OrientacoesBanco() const;
    // The place of payment: the bank's default, cached until another bank is selected.
    QString LocalPagamento();

    int TamanhoAgencia() const;
    int TamanhoConta() const;
    int TamanhoCarteira() const;
    int TamanhoMaximoNossoNum() const;

    QString MontarCodigoBarras(const TNvTitulo& titulo);
    QString MontarLinhaDigitavel(const QString& codigoBarras, const TNvTitulo& titulo);
    QString MontarCampoNossoNumero(TNvTitulo& titulo);
    QString MontarCampoCodigoCedente(const TNvTitulo& titulo);
    QString MontarCampoCarteira(const TNvTitulo& titulo);
    int CalcularTamMaximoNossoNumero(const QString& carteira, const QString& nossoNumero,
                                     const QString& convenio);

private:
    TNvBoleto& boleto_;
    TNvTipoCobranca tipo_ = TNvTipoCobranca::cobNenhum;
    std::unique_ptr<TNvBancoClass> regras_;
    QString localPagamento_;
};

} // namespace nvx::boleto
