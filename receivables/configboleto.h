#pragma once
// One boleto settings row (CONFIGBOL) as the boleto facade and the settings screen use it.
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

struct ConfigBoleto {
    QString CODIGO;   // bank code in characters 1-3, "/" and the wallet ("033/05")
    QString FILIAL;
    QString NOME, LOCALPG, AGENCIA, CONTA, CONVENIO, CARTEIRA, VARIACAO, TDIAS, TIPOIMP, IMPBOL, BENEF;
    double MULTA = 0;
    double JUROS = 0;
    int DIASPROT = 0;
    int ULTARQ = 0;
    double SEQ = 0;
    bool COB_REG = false;
    bool PROTESTAR = false;

    // The three-digit bank code: the first three characters of CODIGO.
    QString banco() const { return CODIGO.left(3); }

    // The row of that code and branch; false when there is none.
    static bool le(db::Connection& conexao, const QString& codigo, const QString& filial, ConfigBoleto* config);
};

// Why a settings row cannot print boletos, naming its code and the field: AGENCIA
// with fewer than 4 or more than 6 characters, CONTA with fewer than 2. Empty when
// the row is sound. The settings screen checks a row with it before saving.
QString ConfigBoletoInvalida(const QString& codigo, const QString& agencia, const QString& conta);

} // namespace nvx::receivables
