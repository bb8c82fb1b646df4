#pragma once
// The nosso número and the bank number of each bank: how the sequence value becomes
// the nosso número, which bank number is stored for it (the number the boleto
// component prints, with its check digit) and how the nosso número is read back.
#include <QString>
#include <QVariantList>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

struct ConfigBoleto;

// Draws the next value of the bank's sequence for the settings row in use, in one
// transaction (a savepoint of the caller's): the bank's rows of the row's own
// branch are locked in code order, the value is their highest SEQ + 1 and is
// written to the row in use. 0 when that row did not take it (nothing changed).
// With `quantos` above 1 the values highest + 1 to highest + `quantos` are taken at
// once (the row in use left on the last) and the first is answered.
qint64 SorteiaSequencia(db::Connection& conexao, const ConfigBoleto& config, int quantos = 1);
// One update that must change exactly one row, under a savepoint of the caller's
// transaction: false when it changed none or more, or the database refused it.
bool AtualizaUmaLinha(db::Connection& conexao, const QString& sql, const QVariantList& valores);
// Stores SEQ on one settings row; true when exactly that row changed.
bool GravaSequencia(db::Connection& conexao, const QString& codigo, const QString& filial, double seq);

// The nosso número built from the sequence value (104: from the document number);
// empty for the banks whose titles carry none (399, 479, 422).
QString MontaNossoNumero(const ConfigBoleto& config, qint64 sequencia, const QString& nDocto);

// The bank number stored in MOVFIN.NROBANCO for a nosso número; empty for an empty one.
QString ComporNumeroBanco(const ConfigBoleto& config, const QString& nossoNumero);

// The nosso número contained in a stored bank number.
QString NossoNumeroDoNumeroBanco(const ConfigBoleto& config, const QString& nroBanco);

// The check digit of bank 756 over the agency, the agreement and the number.
QString DigitoBancoob(const ConfigBoleto& config, const QString& nossoNumero);

} // namespace nvx::receivables
