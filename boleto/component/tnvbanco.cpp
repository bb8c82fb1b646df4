/*
 * Selects the rules object for a bank and passes every bank-specific question on to it. The rules
 * are created together with the facade and replaced when a different bank is set, so references
 * taken from them last only until that change. The place of payment is the one answer cached here,
 * and changing the bank has to drop it before the old rules go.
 */
#include "boleto/component/tnvbanco.h"

#include "boleto/component/tnvbancobradesco.h"
#include "boleto/component/tnvbancobrasil.h"
#include "boleto/component/tnvbancoclass.h"
#include "boleto/component/tnvbancoitau.h"
#include "boleto/component/tnvbancoob.h"
#include "boleto/component/tnvbancosantander.h"
#include "boleto/component/tnvcaixaeconomica.h"

namespace nvx::boleto {

namespace {

// Gives the caller ownership of new rules that are built with a reference to the facade.
std::unique_ptr<TNvBancoClass> criarRegras(TNvTipoCobranca tipo, TNvBanco& banco)
{
    switch (tipo) {
    case TNvTipoCobranca::cobBancoDoBrasil:
        return std::make_unique<TNvBancoBrasil>(banco);
    case TNvTipoCobranca::cobSantander:
        return std::make_unique<TNvBancoSantander>(banco);
    case TNvTipoCobranca::cobCaixaEconomica:
        return std::make_unique<TNvCaixaEconomica>(banco);
    case TNvTipoCobranca::cobBradesco:
        return std::make_unique<TNvBancoBradesco>(banco);
    case TNvTipoCobranca::cobItau:
        return std::make_unique<TNvBancoItau>(banco);
    case TNvTipoCobranca::cobBancoob:
        return std::make_unique<TNvBancoob>(banco);
    case TNvTipoCobranca::cobNenhum:
        break;
    }
    // With no bank selected the plain base rules serve, so the forwarding methods always have an
    // object to call.
    return std::make_unique<TNvBancoClass>(banco);
}

} // namespace

// tipo_ is declared before regras_ and is therefore already cobNenhum when the factory reads it;
// swapping the members would break this.
TNvBanco::TNvBanco(TNvBoleto& boleto) : boleto_(boleto), regras_(criarRegras(tipo_, *this)) {}

TNvBanco::~TNvBanco() = default;

void TNvBanco::setTipoCobranca(TNvTipoCobranca tipo)
{
    if (tipo == tipo_)
        return;
    // The outgoing rules must still exist for this comparison. Clearing the text makes the next
    // LocalPagamento call fetch the new bank's default.
    if (localPagamento_ == regras_->GetLocalPagamento())
        localPagamento_.clear();
    regras_.reset();
    regras_ = criarRegras(tipo, *this);
    tipo_ = tipo;
}

int TNvBanco::Numero() const { return regras_->Numero; }
int TNvBanco::Digito() const { return regras_->Digito; }
QString TNvBanco::Nome() const { return regras_->Nome; }
const QStringList& TNvBanco::OrientacoesBanco() const { return regras_->OrientacoesBanco; }

QString TNvBanco::LocalPagamento()
{
    // Empty means not fetched yet, so the default is read on first use.
    if (localPagamento_.isEmpty())
        localPagamento_ = regras_->GetLocalPagamento();
    return localPagamento_;
}

int TNvBanco::TamanhoAgencia() const { return regras_->TamanhoAgencia; }
int TNvBanco::TamanhoConta() const { return regras_->TamanhoConta; }
int TNvBanco::TamanhoCarteira() const { return regras_->TamanhoCarteira; }
int TNvBanco::TamanhoMaximoNossoNum() const { return regras_->TamanhoMaximoNossoNum; }

QString TNvBanco::MontarCodigoBarras(const TNvTitulo& titulo) { return regras_->MontarCodigoBarras(titulo); }

QString TNvBanco::MontarLinhaDigitavel(const QString& codigoBarras, const TNvTitulo& titulo)
{
    return regras_->MontarLinhaDigitavel(codigoBarras, titulo);
}

QString TNvBanco::MontarCampoNossoNumero(TNvTitulo& titulo) { return regras_->MontarCampoNossoNumero(titulo); }

QString TNvBanco::MontarCampoCodigoCedente(const TNvTitulo& titulo)
{
    return regras_->MontarCampoCodigoCedente(titulo);
}

QString TNvBanco::MontarCampoCarteira(const TNvTitulo& titulo) { return regras_->MontarCampoCarteira(titulo); }

int TNvBanco::CalcularTamMaximoNossoNumero(const QString& carteira, const QString& nossoNumero,
                                           const QString& convenio)
{
    return regras_->CalcularTamMaximoNossoNumero(carteira, nossoNumero, convenio);
}

} // namespace nvx::boleto
