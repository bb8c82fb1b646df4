#pragma once
// One boleto of a remittance: the parties, numbers, dates, values and instructions.
#include "boleto/legacy/tcbcedente.h"
#include "boleto/legacy/tcbpessoa.h"
#include "boleto/legacy/tcbtipos.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::cobranca {

// Dates are null when not set; money is exact Currency.
class TcbTitulo {
public:
    TcbTitulo();

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    TcbCedente Cedente;
    TcbPessoa Sacado;
    QString LocalPagamento;
    QString SeuNumero;
    QString NossoNumero; // without check digit
    QString NumeroDocumento;
    QString Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    QDate DataProcessamento;
    QDate DataDocumento;
    QDate DataVencimento;
    QDate DataOcorrencia;
    QDate DataCredito;
    QDate DataAbatimento;
    QDate DataDesconto; // discount limit
    QDate DataMoraJuros;
    QDate DataProtesto;
    QDate DataBaixa;
    Currency ValorDocumento;
    Currency ValorDespesaCobranca;
    Currency ValorAbatimento;
    Currency ValorDesconto;
    Currency ValorMoraJuros; // interest per day of delay
    Currency ValorIOF;
    Currency ValorOutrasDespesas;
    Currency ValorOutrosCreditos;
    QStringList Instrucoes;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;

    // The check digit of NossoNumero by the writer of the beneficiary's bank;
    // throws EcbCobranca when that bank has none.
    QString DigitoNossoNumero() const;
};

} // namespace nvx::cobranca
