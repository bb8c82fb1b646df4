/*
 * Keeps the data of one title consistent as its setters are called. The bank and beneficiary
 * reached through boleto_ supply sizes and defaults at the moment of each call, so they must be
 * chosen before the title is filled. The due date, protest date, protest term and kind of days
 * depend on one another, and their setters all finish in recalcularProtesto.
 */
#include "boleto/component/tnvtitulo.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvboletomotor.h"
#include "platform/base/utf8.h"

namespace nvx::boleto {

// The initialisers read the parameter because boleto_ is declared last and is not bound yet.
TNvTitulo::TNvTitulo(TNvBoleto& boleto)
    : LocalPagamento(boleto.Banco().LocalPagamento()),
      DataProcessamento(QDateTime::currentDateTime()),
      CarteiraEnvio(boleto.Cedente().ResponEmissao == TNvResponEmissao::tbCliEmite ? TNvCarteiraEnvio::tceCedente
                                                                                   : TNvCarteiraEnvio::tceBanco),
      boleto_(boleto)
{
}

void TNvTitulo::setVencimento(const QDate& data)
{
    if (data == vencimento_)
        return;
    vencimento_ = data;
    recalcularProtesto();
}

void TNvTitulo::setNossoNumero(const QString& valor)
{
    const QString digitos = SoDigitos(valor);
    // The maximum depends on the wallet and the agreement, so set both first; changing them later
    // does not refill a stored number.
    const int maximo =
        boleto_.Banco().CalcularTamMaximoNossoNumero(carteira_, digitos, boleto_.Cedente().Convenio);
    if (digitos.size() > maximo)
        throw ENvBoletoException(u8("Tamanho Máximo do Nosso Número é: ") + QString::number(maximo));
    nossoNumero_ = NossoNumeroComZeros(digitos, maximo);
}

void TNvTitulo::setCarteira(const QString& valor)
{
    qint64 n = 0;
    const int tamanho = boleto_.Banco().TamanhoCarteira();
    // A bank wallet size of 0 means no zero-filling. Text, zero and negative numbers are stored as
    // given.
    if (LerInteiro(valor, &n) && n >= 1)
        carteira_ = tamanho > 0 ? ZerosEsquerda(QString::number(n), tamanho, TNvCampo::Carteira) : QString::number(n);
    else
        carteira_ = valor;
}

void TNvTitulo::setValorDocumento(Currency valor)
{
    valor_ = ArredondaABNT(valor);
}

bool TNvTitulo::emCarne() const
{
    const TNvBoletoMotor* motor = boleto_.NvBoletoFC();
    return motor && motor->LayOut == TNvBolLayOut::lCarne;
}

void TNvTitulo::setParcela(int valor)
{
    // The total starts at 0, so in the carnê layout it must be set before the instalment.
    if (emCarne() && valor > totalParcelas_)
        throw ENvBoletoException(u8("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê"));
    parcela_ = valor;
}

void TNvTitulo::setTotalParcelas(int valor)
{
    if (emCarne() && valor < parcela_)
        throw ENvBoletoException(
            u8("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê"));
    totalParcelas_ = valor;
}

void TNvTitulo::setDataProtesto(const QDate& data)
{
    if (data == dataProtesto_)
        return;
    dataProtesto_ = tipoDiasProtesto_ == TNvTipoDiasIntrucao::diUteis ? ProximoDiaUtil(data) : data;
    // Clearing the term first matters for a null date: otherwise recalcularProtesto would rebuild
    // a date from the old term.
    DiasDeProtesto = 0;
    recalcularProtesto();
}

void TNvTitulo::setTipoDiasProtesto(TNvTipoDiasIntrucao tipo)
{
    if (tipo == tipoDiasProtesto_)
        return;
    tipoDiasProtesto_ = tipo;
    // A positive term outlives the change of kind: the date is dropped so that it is counted again
    // in the new kind of days.
    if (DiasDeProtesto > 0)
        dataProtesto_ = QDate();
    recalcularProtesto();
}

void TNvTitulo::recalcularProtesto()
{
    if (!vencimento_.isValid())
        return;
    const bool uteis = tipoDiasProtesto_ == TNvTipoDiasIntrucao::diUteis;
    // An existing date wins over the term. Due on the 10th with protest on the 15th gives 5
    // calendar days; moving the due date to the 12th keeps the 15th and gives 3.
    if (!dataProtesto_.isValid()) {
        if (DiasDeProtesto > 0)
            dataProtesto_ = uteis ? SomaDiasUteis(vencimento_, DiasDeProtesto) : vencimento_.addDays(DiasDeProtesto);
    } else {
        DiasDeProtesto = uteis ? DiasUteisEntre(vencimento_, dataProtesto_) : int(vencimento_.daysTo(dataProtesto_));
    }
}

} // namespace nvx::boleto
