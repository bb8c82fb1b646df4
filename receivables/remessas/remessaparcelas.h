#pragma once
// The CNAB 400 remittance files of the store-credit instalments for banks 001, 409
// and 479: the header, one detail per instalment and the trailer, built from the
// settings row, the screen's fields and the payer alone. The loose remittance
// writes the 001 detail in its own variant.
#include "platform/base/currency.h"
#include "receivables/pagadorboleto.h"
#include "receivables/remessas/dadosremessa.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <vector>

namespace nvx::receivables {

// What the screen's fields give the records: "Convênio", "Carteira", "Variação",
// the "Desconto" collection kind and "Com Protesto" (the last two for 001 only).
struct CamposParcelas {
    QString convenio, carteira, variacao;
    bool desconto = false;
    bool protesto = false;
};

// One instalment as its detail takes it.
struct ParcelaRemessa {
    QString NPED, COMPL;
    QDate DTPGTO;
    Currency VALOR;
    PagadorBoleto pagador;
};

// The banks whose instalment files the program writes: "001", "409" and "479".
bool TemRemessaParcelas(const QString& banco);

// The document number sent and stored in NDOCTO: NPED zero-filled to 8, then the
// instalment in two digits, "01" when COMPL is empty or below 2. `comoEsta` (the
// loose remittance) takes COMPL as it is, zero-filled ("0" gives "00").
QString DocumentoParcela(const QString& nped, const QString& compl_, bool comoEsta = false);

// The header of the bank. A value that does not fit its field is refused
// (cobranca::EcbCobranca) naming the field.
QByteArray HeaderParcelas(const QString& banco, const DadosRemessa& d, const CamposParcelas& campos);

// The detail of one instalment numbered `sequencia`; `avulso` writes the loose
// remittance's variant of bank 001. A value that does not fit its field (a
// carteira of the wrong length, an agency, account or agreement too long, an order
// above 99,999,999, DIASPROT above 99) is refused naming the title and the field.
QByteArray DetalheParcelas(const QString& banco, const DadosRemessa& d, const CamposParcelas& campos,
                           const ParcelaRemessa& p, int sequencia, bool avulso = false);

// The trailer numbered `sequencia`.
QByteArray TrailerParcelas(int sequencia);

// The notice of one payer whose address is longer than the bank's field allows
// (37 for 001 and 479, 30 for 409); empty when it fits.
QString AvisoEnderecoParcela(const QString& banco, const PagadorBoleto& p);

} // namespace nvx::receivables
