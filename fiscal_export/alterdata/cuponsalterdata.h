#pragma once
// The fiscal coupons of the ALTERDATA file: each coupon split by its tax totalisers,
// the coupon discount apportioned to the cent, with the Z reduction of its printer
// and day.
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::alterdata {

class SaidaAlterdata;

// A coupon of `R04`.
struct CupomAlterdata {
    qint64 NF = 0;
    QString serie;  // NUMERODEFABRICACAO
    QDate DATA, DTPED;
    QString CAIXA, CANC, CPFCNPJCLI;
    Currency VLPED, DESCONTO;
};

// The coupons of the period of positive total (branch and cash register as chosen),
// by printer, day and number.
QList<CupomAlterdata> CuponsDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado);

// The shares of an amount: each value's share is value / `base` × `montante`, rounded
// to the cent (halves to even), and what the shares miss of `alvo` goes to the last
// part of positive value. A part of value 0 (or any part over a base of 0) gets 0.
// Answers false, every share 0, when `alvo` is not 0 and no part has a positive value.
bool Rateio(const QList<Currency>& valores, Currency base, Currency montante, Currency alvo, QList<Currency>& partes);

// Writes the coupons' records. Answers the coupons whose discount found no group to
// be shared over ("Desconto do cupom 012345 sem itens para rateio").
QStringList CuponsAlterdata(db::Connection& conexao, EstadoExportacao& estado, SaidaAlterdata& saida,
                            const QList<CupomAlterdata>& cupons, int& posicao, int maximo);

} // namespace nvx::fiscal_export::alterdata
