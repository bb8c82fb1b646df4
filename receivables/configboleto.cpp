/*
 * Reads one CONFIGBOL row into a settings struct, and checks separately the agency and account
 * lengths that a row needs to print boletos. The reading does not run the check, so a row that
 * loads may still be refused by it.
 */
#include "receivables/configboleto.h"

#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::receivables {

bool ConfigBoleto::le(db::Connection& conexao, const QString& codigo, const QString& filial, ConfigBoleto* config)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select * from configbol where codigo=:c and filial=:f"));
    q.setParam(QStringLiteral("c"), codigo);
    q.setParam(QStringLiteral("f"), filial);
    q.open();
    if (q.eof())
        return false;
    // Filled apart and copied to `*config` at the end, so when no row matches the caller's struct
    // keeps what it had.
    ConfigBoleto c;
    const auto texto = [&](const char* campo) { return q[QLatin1String(campo)].asString(); };
    c.CODIGO = texto("CODIGO");
    c.FILIAL = texto("FILIAL");
    c.NOME = texto("NOME");
    c.LOCALPG = texto("LOCALPG");
    // Only the fields trimmed here lose their outer blanks; CODIGO, FILIAL and the other texts
    // stay as read.
    c.AGENCIA = texto("AGENCIA").trimmed();
    c.CONTA = texto("CONTA").trimmed();
    c.CONVENIO = texto("CONVENIO").trimmed();
    c.CARTEIRA = texto("CARTEIRA").trimmed();
    c.VARIACAO = texto("VARIACAO");
    c.TDIAS = texto("TDIAS");
    c.TIPOIMP = texto("TIPOIMP");
    c.IMPBOL = texto("IMPBOL");
    c.BENEF = texto("BENEF").trimmed();
    c.MULTA = q[QStringLiteral("MULTA")].asFloat();
    c.JUROS = q[QStringLiteral("JUROS")].asFloat();
    c.DIASPROT = q[QStringLiteral("DIASPROT")].asInteger();
    c.ULTARQ = q[QStringLiteral("ULTARQ")].asInteger();
    c.SEQ = q[QStringLiteral("SEQ")].asFloat();
    c.COB_REG = q[QStringLiteral("COB_REG")].asBoolean();
    c.PROTESTAR = q[QStringLiteral("PROTESTAR")].asBoolean();
    *config = c;
    return true;
}

QString ConfigBoletoInvalida(const QString& codigo, const QString& agencia, const QString& conta)
{
    // Only lengths are tested, without outer blanks: " 1234 " counts 4 and passes, "123" counts 3
    // and is refused. The agency is tested first, and one problem is reported at a time.
    const qsizetype a = agencia.trimmed().size();
    if (a < 4 || a > 6)
        return u8("Configuração de boleto %1: o campo Agência deve ter de 4 a 6 caracteres.").arg(codigo.trimmed());
    if (conta.trimmed().size() < 2)
        return u8("Configuração de boleto %1: o campo Conta deve ter o número e o dígito (ao menos 2 caracteres).")
            .arg(codigo.trimmed());
    return QString();
}

} // namespace nvx::receivables
