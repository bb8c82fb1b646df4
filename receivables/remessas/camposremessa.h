#pragma once
// The values the remittance writers share: the payer's kind, name and address as
// the records take them, the daily interest, the address warnings and the
// CNAB 400 file of header, numbered details and trailer.
#include "receivables/remessas/entradaremessa.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

namespace nvx::cobranca {
class RegistroFixo;
}

namespace nvx::receivables {

struct DadosRemessa;

// "01" when the payer's CGC has 11 digits (CPF), else "02".
QByteArray TipoInscricao(const PagadorBoleto& p);

// RAZSOCIAL, or NOME when it is empty.
QString NomeDoPagador(const PagadorBoleto& p);

// ENDERECO + " " + NUM + " " + COMPLEMENTO.
QString RuaDoPagador(const PagadorBoleto& p);

// The address a record takes: the collection address (ENDC, CEPC, CIDC, UFC, no
// district) when ENDC is filled, else the street with BAIRRO, CEP, CIDADE and
// ESTADO. `aparado`: ENDC is tested trimmed and street, ENDC and district are
// trimmed; otherwise they are taken as stored. The state is always trimmed.
struct EnderecoRemessa {
    QString rua, bairro, cep, cidade, uf;
    bool cobranca = false;
};
EnderecoRemessa EnderecoDoPagador(const PagadorBoleto& p, bool aparado);

// The daily interest VALOR × JUROS / 100 (JUROS a percentage), to be written in cents.
Currency JurosDiarios(const EntradaRemessa& e, double juros);
// The "#######0" of the 479 layout, shared by the bank remittance and the instalment
// files: the nearest whole number, halves away from zero.
qint64 InteiroLeiaute(double valor);
// The value in cents, and the daily interest in cents of the value at `juros` percent,
// both rounded so.
qint64 CentavosLeiaute(Currency valor);
qint64 JurosDiariosLeiaute(Currency valor, double juros);

// One warning per payer whose trimmed address (collection or street) is longer
// than `limite`: "O cliente " + CODIGO + " " + NOME + "\r" + `texto`.
QStringList AvisosEndereco(const std::vector<EntradaRemessa>& entradas, int limite, const QString& texto);

// A detail begun for the title: "102", then the company's CGC digits at 4-17
// zero-filled on the right (`cgcAEsquerda`) or on the left.
cobranca::RegistroFixo Detalhe400(const DadosRemessa& d, const EntradaRemessa& e, bool cgcAEsquerda = true);

// The header's company and bank: 47-76 the first 30 of the company's RAZSOCIAL,
// 77-94 the bank's 18-character name, 95-100 today.
cobranca::RegistroFixo& EmpresaEBanco400(cobranca::RegistroFixo& r, const DadosRemessa& d, const QByteArray& banco);

// The detail's payer: 219-220 the kind, 221-234 the CGC digits, 235-274 the
// first 40 of `nome`.
cobranca::RegistroFixo& Sacado400(cobranca::RegistroFixo& r, const PagadorBoleto& p, const QString& nome);

// The detail's 327-351: the CEP digits zero-filled to 8, the first 15 of the
// city and the two-character state.
cobranca::RegistroFixo& CepCidadeUf400(cobranca::RegistroFixo& r, const EnderecoRemessa& end);

// The CNAB 400 trailer: "9", 393 spaces, the record number.
QByteArray Trailer400(int sequencia);

// Header, one detail per entry numbered from 2, trailer numbered one more than
// the last detail.
QList<QByteArray> Registros400(const QByteArray& header, const std::vector<EntradaRemessa>& entradas,
                               const std::function<QByteArray(const EntradaRemessa&, int)>& detalhe);

} // namespace nvx::receivables
