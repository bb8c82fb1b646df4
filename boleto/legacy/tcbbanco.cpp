/*
 * Normalises a bank's code, and gets the bank's name from the writer registered for that code. A
 * missing writer and a writer without a name both end as EcbCobranca, each with its own message.
 */
#include "boleto/legacy/tcbbanco.h"

#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbbancoclasse.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

void TcbBanco::setCodigo(const QString& valor)
{
    const QString codigo = FormatarCampo(valor, 3, false, QLatin1Char('0'));
    codigo_ = codigo == QLatin1String("000") ? QString() : codigo;
}

QString TcbBanco::Nome() const
{
    // Only for the messages: a cleared code is empty, and this shows it as 000.
    const QString codigo = FormatarCampo(codigo_, 3, false, QLatin1Char('0'));
    const std::unique_ptr<TcbBancoClasse> banco = CriarBancoClasse(codigo_);
    if (!banco)
        throw EcbCobranca(u8("O banco %1 não está disponível").arg(codigo));
    const std::optional<QString> nome = banco->GetNomeBanco();
    if (!nome)
        throw EcbCobranca(u8("O nome do banco %1 não está disponível").arg(codigo));
    return *nome;
}

} // namespace nvx::cobranca
