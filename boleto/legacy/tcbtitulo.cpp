/*
 * Gives a new title its default place of payment, and finds the check digit of its number through
 * the writer of the beneficiary's bank.
 */
#include "boleto/legacy/tcbtitulo.h"

#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbbancoclasse.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

TcbTitulo::TcbTitulo()
    : LocalPagamento(u8("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"))
{
}

QString TcbTitulo::DigitoNossoNumero() const
{
    const QString codigo = Cedente.ContaBancaria.Banco.Codigo();
    const QString codigo3 = FormatarCampo(codigo, 3, false, QLatin1Char('0'));
    const std::unique_ptr<TcbBancoClasse> banco = CriarBancoClasse(codigo);
    if (!banco)
        throw EcbCobranca(u8("Os boletos para o banco %1 não estão disponíveis").arg(codigo3));
    // The writer gets the whole title because the number alone may not decide the digit: for bank
    // 237, 00000000002 gives 8 in wallet 19 and P in wallet 09.
    const std::optional<QString> digito = banco->CalcularDigitoNossoNumero(*this);
    if (!digito)
        throw EcbCobranca(
            u8("O cálculo do dígito do nosso número para o banco %1 não está disponível").arg(codigo3));
    return *digito;
}

} // namespace nvx::cobranca
