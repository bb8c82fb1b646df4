#pragma once
// The remittance file of bank 001 in its three models: the 500-column text file
// "Arq texto BB Cobrança", the CNAB 400 file (record type 7 for a seven-digit
// agreement, type 1 otherwise) and the 500-column CNAB 500 file. The records are
// built from values alone; the dialog reads the payers, draws the missing
// numbers and writes the file.
#include "receivables/remessas/dadosremessa.h"
#include "receivables/remessas/entradaremessa.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace nvx::receivables {

enum class ModeloBB { Texto, CNAB400, CNAB500 };

struct DadosRemessa001 : DadosRemessa {
    ModeloBB modelo = ModeloBB::Texto;
    QString tipoCarteira = QStringLiteral("01"); // "01", "04", "08" or "02"
};

// The header, one detail per entry and the trailer. A value that does not fit
// its field is refused (cobranca::EcbCobranca) naming the title and the field.
QList<QByteArray> RegistrosRemessa001(const DadosRemessa001& dados, const std::vector<EntradaRemessa>& entradas);

// The width of the model's records.
int LarguraRemessa001(ModeloBB modelo);

// Why the model cannot take the settings row (a seven-digit agreement in a
// 500-column model); empty when it can.
QString RecusaModelo001(const ConfigBoleto& config, ModeloBB modelo);

// Whether the details carry the nosso número, so that a title without one must
// draw it first: always in the 500-column models, in CNAB 400 unless the bank
// prints and numbers the boletos (TIPOIMP "B").
bool LevaNossoNumero001(const ConfigBoleto& config, ModeloBB modelo);

// The CNAB 400 warnings of payers whose address is longer than the record takes
// (37 characters with a seven-digit agreement, 52 otherwise); the record is
// written with the address cut.
QStringList AvisosEndereco001(const ConfigBoleto& config, ModeloBB modelo, const std::vector<EntradaRemessa>& entradas);

// The wallet kind code of the CNAB 400 model: "02VIN", "04DSC", "08VDR" or blanks.
QByteArray CodigoTipoCarteira(const QString& tipoCarteira);

} // namespace nvx::receivables
