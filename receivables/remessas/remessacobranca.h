#pragma once
// The records of the collection agency's files: the header "0", the debtor "1" and
// debt "2" of an order, the instalment "3" and the trailer "9", each of its own
// length (796, 807 and 805), built from values alone. The write-off file of
// instalments paid or cancelled uses the header, the record "3" and the trailer.
#include "platform/base/currency.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDate>
#include <QString>

namespace nvx::receivables {

// The customer as the debtor record takes it.
struct DevedorCobranca {
    QString CODIGO, NOME, CGC, INSCR, ENDERECO, NUM, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, CEP, TELRES, FILIACAO;
    QDate DTNASC;
};

// The area code and phone of TELRES: with exactly 10 digits, the first two and the
// last eight; anything else gives none (false), written as zeros.
bool TelefoneCobranca(const QString& telres, QString* ddd, QString* numero);

// "O cliente X NOME\rtem telefone fora do padrão (DDD e 8 dígitos): enviado com zeros"
// when TELRES does not give area code and phone; empty otherwise.
QString AvisoTelefoneCobranca(const DevedorCobranca& d);

QByteArray CabecalhoCobranca(const QString& cgcEmpresa, const QString& razaoEmpresa, const QDate& hoje);
QByteArray DevedorCobrancaRegistro(int sequencia, const DevedorCobranca& d);
// The debt of order `nped`: its document date, its instalments' count and the amount.
QByteArray DividaCobranca(int sequencia, const QString& nped, const QString& cgc, const QDate& dtDocto, const QDate& hoje,
                          int parcelas, Currency valor);
// One instalment; `situacao` is "01" in the remittance, "04" paid and "03" cancelled
// in the write-off file.
QByteArray ParcelaCobranca(int sequencia, const QString& nped, const QString& compl_, const QDate& vencimento,
                           Currency valor, const QByteArray& situacao = "01");
// The trailer: `pedidos` orders (their records "1" and "2") and `parcelas` counted.
QByteArray TrailerCobranca(int sequencia, int pedidos, int parcelas);

// The last guard: each record of its type's length and of bytes 32-126 only;
// otherwise cobranca::EcbCobranca naming the record.
void ConfereRegistrosCobranca(const QByteArrayList& linhas);

} // namespace nvx::receivables
