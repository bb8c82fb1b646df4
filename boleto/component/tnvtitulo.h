#pragma once
// One boleto of the batch: amount, dates, bank numbers, payer and instructions.
#include "boleto/component/tnvboletotipos.h"
#include "boleto/component/tnvsacado.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace nvx::boleto {

class TNvBoleto;

// Created only by TNvBoleto::CriarTituloNaLista. Plain fields are stored as given;
// the others go through setters that normalise them with the selected bank's
// sizes, keep the protest date and term in step and check carnê instalments.
// Dates are calendar dates; a null date stands for "none".
class TNvTitulo {
public:
    explicit TNvTitulo(TNvBoleto& boleto);

    TNvBoleto& NvBoleto() const { return boleto_; }

    QString LocalPagamento;
    QDate DataDocumento;
    QString NumeroDocumento;
    QString EspecieDoc = QStringLiteral("DM");
    TNvAceiteTitulo Aceite = TNvAceiteTitulo::atNao;
    QDateTime DataProcessamento;
    TNvCarteiraEnvio CarteiraEnvio;
    QString EspecieMod;
    QStringList Mensagem;
    TNvSacado Sacado;
    int DiasDeProtesto = 0;

    const QDate& Vencimento() const { return vencimento_; }
    void setVencimento(const QDate& data);
    const QString& NossoNumero() const { return nossoNumero_; }
    // Digits only, zero-filled to the bank's maximum for the wallet; a longer
    // number raises "Tamanho Máximo do Nosso Número é: n" and keeps the old one.
    void setNossoNumero(const QString& valor);
    const QString& Carteira() const { return carteira_; }
    // A whole number of 1 or more is zero-filled to the bank's wallet size; a
    // longer one raises naming the field and keeps the stored wallet.
    void setCarteira(const QString& valor);
    Currency ValorDocumento() const { return valor_; }
    // Rounded to two decimals by ABNT NBR 5891.
    void setValorDocumento(Currency valor);
    int Parcela() const { return parcela_; }
    void setParcela(int valor);
    int TotalParcelas() const { return totalParcelas_; }
    void setTotalParcelas(int valor);
    const QDate& DataProtesto() const { return dataProtesto_; }
    void setDataProtesto(const QDate& data);
    TNvTipoDiasIntrucao TipoDiasProtesto() const { return tipoDiasProtesto_; }
    void setTipoDiasProtesto(TNvTipoDiasIntrucao tipo);

private:
    void recalcularProtesto();
    bool emCarne() const;

    TNvBoleto& boleto_;
    QDate vencimento_;
    QString nossoNumero_;
    QString carteira_;
    Currency valor_;
    int parcela_ = 0;
    int totalParcelas_ = 0;
    QDate dataProtesto_;
    TNvTipoDiasIntrucao tipoDiasProtesto_ = TNvTipoDiasIntrucao::diCorridos;
};

} // namespace nvx::boleto
