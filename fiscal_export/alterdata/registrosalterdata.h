#pragma once
// The five records of the ALTERDATA file, filled from invoices or coupons, and the
// sink that writes them one per line in Windows-1252.
#include "fiscal_export/alterdata/linhaalterdata.h"
#include "platform/base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QIODevice;

namespace nvx::fiscal_export::alterdata {

// Record "001": the document header of an item group.
struct Cabecalho001 {
    QString onde;
    QString codEmpresa;
    QString rotulo;  // "NFE  ", "NFCE ", "NFF  ", "ECF  "
    QString serie;
    QString numero;
    QDate emissao, cadastro;
    QString es;
    int sequencia = 1;
    QString flag;  // "C" or a blank
    QString cfop, cst;
    QString documento;  // digits, left-aligned in 16
    QString xml;
    QString codFiscal;
    QString natop;
    QString propria;  // "S" or "N"
    QString status;   // "00REGULAR", "02CANCELADO"
    QString pagamento;
    QString modelo;
    QString pos452;
    QString pos481;
};
QString Registro001(const Cabecalho001& h);

// The point-of-sale block of a coupon's "002" (positions 467-759).
struct BlocoPDV {
    qint64 crz = 0, cro = 0;
    QString caixa, modecf, posicao;
    qint64 aliquotaInteira = 0;
    // Whole cents, written as they are.
    qint64 gtAnterior = 0, gt = 0, vendaBruta = 0;
    Currency rateio, cancelamentos, descontos;
};

// Record "002": the amounts of the group; `pdv` only for a coupon.
struct Valores002 {
    QString onde;
    Currency contabil, base, icms, isentas, substituicao, desconto, outras, baseIPI, vIPI, baseST, vST, frete, seguro;
    double aliquota = 0, aliquotaIPI = 0;
    const BlocoPDV* pdv = nullptr;
};
QString Registro002(const Valores002& v);

// Record "003": the party of the document.
struct Parte003 {
    QString onde;
    QString documento;  // left-aligned in 16 at 4
    QString nome, endereco, bairro, cidade, cep, estado, telefone;
    QString documentoDigitos;  // right-aligned with zeros in 14 at 152
    QString inscricao;         // at 166
    QString bacen, codmun;
};
QString Registro003(const Parte003& p);

// Record "009": the observation.
QString Registro009(const QString& observacao);

// Record "010": one item; the coupon's own fields when `cupom`.
struct Item010 {
    QString onde;
    QString ncm, ncm2, titulo, codigo, isbn, un, descricaoUn, nomeTipo;
    qint64 qtdeMilesimos = 0;
    Currency valor, vIPI, base, baseST, vST, desconto, outras;
    QString cst, cstipi, cstpis, cstcofins;
    double mva = 0, aliquotaST = 0, aliquota = 0;
    bool cupom = false;
    qint64 nfCupom = 0;
    QString cancelado;
    Currency vlunit;
};
QString Registro010(const Item010& i);

// The records one per line, CR LF, in Windows-1252 (a character the code page lacks
// is "?", so a width in characters is a width in bytes), gathered and written to the
// device some dozens at a time.
class SaidaAlterdata {
public:
    explicit SaidaAlterdata(QIODevice* dispositivo);
    void grava(const QString& registro);
    // Writes what is gathered: called once the last record is given.
    void termina();

private:
    QIODevice* d_;
    QByteArray pendente_;
};

} // namespace nvx::fiscal_export::alterdata
