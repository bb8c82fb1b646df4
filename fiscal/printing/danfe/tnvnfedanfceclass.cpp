/*
 * Keeps the one-line and two-line item options from being on together, and composes a payment's
 * text from the parts DescricaoPagamentos selects.
 */
#include "fiscal/printing/danfe/tnvnfedanfceclass.h"

#include "fiscal/nfe_model/nfecobrancapagamento.h"

namespace nvx::danfe {

using namespace nfe;

void TNvNFeDANFCEClass::SetImprimeEmUmaLinha(bool valor)
{
    imprimeEmUmaLinha_ = valor;
    // Only switching on clears the other flag, so both may be false but never both true.
    if (valor)
        imprimeEmDuasLinhas_ = false;
}

void TNvNFeDANFCEClass::SetImprimeEmDuasLinhas(bool valor)
{
    imprimeEmDuasLinhas_ = valor;
    if (valor)
        imprimeEmUmaLinha_ = false;
}

QString TNvNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& pagamento) const
{
    QString bandeira;
    QString autorizacao;
    const bool cartao = pagamento.tPag == fpCartaoCredito || pagamento.tPag == fpCartaoDebito;
    // An integrated card payment without a code still yields "- Aut: " with nothing after it; a
    // non-integrated one without a code shows neither brand nor code.
    if (cartao && (pagamento.tpIntegra == tiPagIntegrado || !pagamento.cAut.trimmed().isEmpty())) {
        bandeira = BandeiraCartaoParaDescricao(pagamento.tBand);
        autorizacao = QStringLiteral("- Aut: ") + pagamento.cAut.trimmed();
    }
    QString texto;
    if (DescricaoPagamentos.Contem(icaTipo))
        texto += FormaPagamentoParaDescricao(pagamento.tPag) + QLatin1Char(' ');
    if (DescricaoPagamentos.Contem(icaBandeira) && !bandeira.isEmpty())
        texto += bandeira + QLatin1Char(' ');
    if (DescricaoPagamentos.Contem(icaAutorizacao))
        texto += autorizacao;
    return texto;
}

} // namespace nvx::danfe
