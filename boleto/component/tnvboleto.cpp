/*
 * Holds one batch with its bank, beneficiary and titles, and passes printing on to a linked
 * engine. Imprimir and GerarPDF run the same checks before the engine is called, so a refused
 * batch produces no output. The link is two raw pointers, both written by setNvBoletoFC alone.
 */
#include "boleto/component/tnvboleto.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboletomotor.h"
#include "boleto/component/tnvtitulo.h"
#include "platform/base/utf8.h"

#include <algorithm>

namespace nvx::boleto {

// banco_ is built first, while cedente_ and lista_ do not exist yet, so its constructor may keep
// the reference but not reach them through it.
TNvBoleto::TNvBoleto() : banco_(std::make_unique<TNvBanco>(*this)), cedente_(*this) {}

TNvBoleto::~TNvBoleto()
{
    // Unlinks first, so that the engine keeps no pointer to a destroyed component.
    setNvBoletoFC(nullptr);
    lista_.Clear();
}

void TNvBoleto::setNvBoletoFC(TNvBoletoMotor* motor)
{
    if (motor == motor_)
        return;
    if (motor_)
        motor_->boleto_ = nullptr;
    motor_ = nullptr;
    if (motor) {
        // If this engine served another component, that one loses its link. The fields are written
        // directly because the engine's own setter calls back into this method.
        if (motor->boleto_)
            motor->boleto_->motor_ = nullptr;
        motor->boleto_ = this;
    }
    motor_ = motor;
}

TNvTitulo& TNvBoleto::CriarTituloNaLista()
{
    auto titulo = std::make_unique<TNvTitulo>(*this);
    // Taken before the move, which empties `titulo`; the title itself does not change address.
    TNvTitulo& t = *titulo;
    lista_.Add(std::move(titulo));
    return t;
}

void TNvBoleto::checarMotorEBanco() const
{
    if (!motor_)
        throw ENvBoletoException(u8("Nenhum componente \"NvBoletoFC\" associado"));
    if (banco_->Numero() == 0)
        throw ENvBoletoException(u8("Banco não definido, impossivel listar boleto"));
    ChecarDadosObrigatorios();
}

void TNvBoleto::Imprimir()
{
    checarMotorEBanco();
    motor_->Imprimir();
}

void TNvBoleto::GerarPDF()
{
    checarMotorEBanco();
    motor_->GerarPDF();
}

void TNvBoleto::ChecarDadosObrigatorios() const
{
    if (cedente_.Nome.isEmpty())
        throw ENvBoletoException(u8("Nome do cedente não informado"));
    if (cedente_.Conta().isEmpty())
        throw ENvBoletoException(u8("Conta não informada"));
    if (cedente_.ContaDigito.isEmpty())
        throw ENvBoletoException(u8("Dígito da conta não informado"));
    if (cedente_.Agencia().isEmpty())
        throw ENvBoletoException(u8("Agência não informada"));
    const TNvTipoCobranca tipo = banco_->TipoCobranca();
    // These two banks print no agency digit in their beneficiary field.
    if (cedente_.AgenciaDigito.isEmpty() && tipo != TNvTipoCobranca::cobCaixaEconomica
        && tipo != TNvTipoCobranca::cobItau)
        throw ENvBoletoException(u8("Dígito da agência não informado"));
}

void TNvBoleto::AdicionarMensagensPadroes(const TNvTitulo& titulo, QStringList& linhas) const
{
    if (!ImprimirMensagemPadrao || !titulo.DataProtesto().isValid())
        return;
    if (titulo.TipoDiasProtesto() == TNvTipoDiasIntrucao::diCorridos) {
        // Due on 10 March with protest on 15 March gives 5; without a valid due date the text says
        // 0.
        const qint64 dias = titulo.Vencimento().isValid() ? titulo.Vencimento().daysTo(titulo.DataProtesto()) : 0;
        linhas << u8("Protestar em ") + QString::number(dias) + u8(" dias corridos após o vencimento");
    } else {
        linhas << u8("Protestar no ") + QString::number(std::max(1, titulo.DiasDeProtesto))
                + u8("º dia útil após o vencimento");
    }
}

} // namespace nvx::boleto
