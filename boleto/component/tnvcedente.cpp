#include "boleto/component/tnvcedente.h"

#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvvalidador.h"

namespace nvx::boleto {

namespace {

// The value, or the number it holds zero-filled to the size when it is a
// non-zero whole number; a number longer than the size is refused.
QString numeroPreenchido(const QString& valor, int tamanho, TNvCampo campo)
{
    qint64 n = 0;
    if (!LerInteiro(valor, &n) || n == 0)
        return valor;
    return ZerosEsquerda(QString::number(n), tamanho, campo);
}

} // namespace

void TNvCedente::setCNPJCPF(const QString& valor)
{
    if (valor == cnpjcpf_)
        return;
    const QString digitos = SoDigitos(valor);
    if (digitos.isEmpty()) {
        cnpjcpf_.clear();
        return;
    }
    cnpjcpf_ = TipoInscricao == TNvPessoaCedente::pFisica ? TNvValidador::FormatarCPF(Direita(digitos, 11))
                                                          : TNvValidador::FormatarCNPJ(Direita(digitos, 14));
}

void TNvCedente::setAgencia(const QString& valor)
{
    if (valor != agencia_)
        agencia_ = numeroPreenchido(valor, boleto_.Banco().TamanhoAgencia(), TNvCampo::Agencia);
}

void TNvCedente::setConta(const QString& valor)
{
    if (valor != conta_)
        conta_ = numeroPreenchido(valor, boleto_.Banco().TamanhoConta(), TNvCampo::Conta);
}

} // namespace nvx::boleto
