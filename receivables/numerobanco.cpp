#include "receivables/numerobanco.h"

#include "boleto/component/tnvbancoitau.h"
#include "boleto/legacy/cbutil.h"
#include "core/bib/bib_textos.h"
#include "receivables/configboleto.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace nvx::receivables {

namespace {

QString zeros(const QString& texto, int largura)
{
    return Bib::AlinhaDireita(texto, quint8(largura), QLatin1Char('0'));
}

// 11 − the remainder of weights 2 to 9 from the right; "0" for remainders 0 and 1.
QString modulo11(const QString& digitos)
{
    return cobranca::CalcularModulo11(digitos, 9, false);
}

// The agency as the component keeps it: its first four characters.
QString agencia4(const ConfigBoleto& c)
{
    return zeros(c.AGENCIA.left(4), 4);
}

// 237: the wallet and the number, weights 2 to 7; remainder 1 gives "P", 0 gives "0".
QString numeroBradesco(const ConfigBoleto& c, const QString& nn)
{
    const int resto = cobranca::CalcularModulo11(zeros(c.CARTEIRA, 2) + zeros(nn, 11), 7, true).toInt();
    const QString digito = resto == 0 ? QStringLiteral("0") : resto == 1 ? QStringLiteral("P") : QString::number(11 - resto);
    return nn + digito;
}

// 341: the wallet, the number and their modulo-10 digit, over agency and account
// too except for the wallets whose digit the bank takes over wallet and number alone.
QString numeroItau(const ConfigBoleto& c, const QString& nn)
{
    const QString carteira = zeros(c.CARTEIRA, 3);
    const QString numero = zeros(nn, 8);
    const QString prefixo = boleto::TNvBancoItau::DigitoSoDaCarteira(carteira) ? QString() : agencia4(c) + zeros(c.CONTA.chopped(1), 5);
    return carteira + numero + cobranca::CalcularModulo10(prefixo + carteira + numero);
}

// 001: with a seven-character agreement the number stands alone (the bank prints no
// digit); otherwise the number and the digit over agreement and number, 10 read "X".
QString numeroBrasil(const ConfigBoleto& c, const QString& nn)
{
    const QString& convenio = c.CONVENIO;
    if (convenio.size() == 7)
        return zeros(nn, 10);
    QString numero;
    QString composto;
    if (convenio.size() <= 4) {
        numero = zeros(nn, 7);
        composto = zeros(convenio, 4) + numero;
    } else if (convenio.size() <= 6) {
        numero = zeros(nn, 5);
        composto = zeros(convenio, 6) + numero;
    } else {
        numero = nn;
        composto = nn;
    }
    const int resto = cobranca::CalcularModulo11(composto, 9, true).toInt();
    const QString digito = resto == 1 ? QStringLiteral("X") : resto == 0 ? QStringLiteral("0") : QString::number(11 - resto);
    return numero + digito;
}

// 104: the number and the digit over the wallet code the boleto carries ("14"
// registered, "24" without registration, the beneficiary issuing) and the number in 15.
QString numeroCaixa(const ConfigBoleto& c, const QString& nn)
{
    const QString codigo = c.COB_REG ? QStringLiteral("14") : QStringLiteral("24");
    return nn + modulo11(codigo + zeros(nn, 15));
}

// 033: the number and its digit, weights 2 to 9.
QString numeroSantander(const QString& nn)
{
    return nn + modulo11(nn);
}

} // namespace

bool AtualizaUmaLinha(db::Connection& conexao, const QString& sql, const QVariantList& valores)
{
    try {
        db::Transaction t(conexao);
        if (conexao.exec(sql, valores) != 1)
            return false;
        t.commit();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

bool GravaSequencia(db::Connection& conexao, const QString& codigo, const QString& filial, double seq)
{
    return AtualizaUmaLinha(conexao, QStringLiteral("update configbol set seq=? where codigo=? and filial=?"),
                            {seq, codigo, filial});
}

qint64 SorteiaSequencia(db::Connection& conexao, const ConfigBoleto& config, int quantos)
{
    quantos = std::max(quantos, 1);
    db::Transaction t(conexao);
    // Two workstations drawing at once take turns on the locks (FOR UPDATE on the
    // server engine; the file engine's transaction holds the write lock), so neither
    // reads a highest SEQ the other is about to pass.
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select codigo, seq from configbol where filial=:f and substr(codigo,1,3)=:b "
                            "order by codigo")
             + (conexao.backend() == db::Backend::PostgreSQL ? QStringLiteral(" for update") : QString()));
    q.setParam(QStringLiteral("f"), config.FILIAL);
    q.setParam(QStringLiteral("b"), config.banco());
    q.open();
    double maior = 0;
    for (; !q.eof(); q.next())
        if (!q[QStringLiteral("SEQ")].isNull())
            maior = std::max(maior, q[QStringLiteral("SEQ")].asFloat());
    const qint64 n = qint64(std::floor(maior)) + 1;
    if (!GravaSequencia(conexao, config.CODIGO, config.FILIAL, double(n + quantos - 1)))
        return 0;
    t.commit();
    return n;
}

QString MontaNossoNumero(const ConfigBoleto& config, qint64 sequencia, const QString& nDocto)
{
    const QString n = QString::number(sequencia);
    const QString banco = config.banco();
    if (banco == QLatin1String("237"))
        return zeros(n, 11);
    if (banco == QLatin1String("001"))
        return zeros(n, config.CONVENIO.size() == 7 ? 10 : 5);
    if (banco == QLatin1String("104"))
        return zeros(nDocto.trimmed(), 9);
    if (banco == QLatin1String("341"))
        return zeros(n, 8);
    if (banco == QLatin1String("409")) {
        const QString dez = zeros(n, 10);
        return dez + modulo11(dez);
    }
    if (banco == QLatin1String("356") || banco == QLatin1String("353") || banco == QLatin1String("033")
        || banco == QLatin1String("756"))
        return zeros(n, 7);
    return QString();
}

QString ComporNumeroBanco(const ConfigBoleto& config, const QString& nossoNumero)
{
    const QString nn = nossoNumero.trimmed();
    if (nn.isEmpty())
        return QString();
    const QString banco = config.banco();
    if (banco == QLatin1String("237"))
        return numeroBradesco(config, nn);
    if (banco == QLatin1String("341"))
        return numeroItau(config, nn);
    if (banco == QLatin1String("001"))
        return numeroBrasil(config, nn);
    if (banco == QLatin1String("104"))
        return numeroCaixa(config, nn);
    if (banco == QLatin1String("033"))
        return numeroSantander(nn);
    if (banco == QLatin1String("756"))
        return nn + DigitoBancoob(config, nn);
    if (banco == QLatin1String("353") || banco == QLatin1String("356"))
        return nn;
    return nn + modulo11(QLatin1Char('1') + nn);
}

QString NossoNumeroDoNumeroBanco(const ConfigBoleto& config, const QString& nroBanco)
{
    const QString nb = nroBanco.trimmed();
    const QString banco = config.banco();
    if (banco == QLatin1String("341"))
        return nb.mid(3, 8);
    if (banco == QLatin1String("104"))
        return nb.left(9);
    if (banco == QLatin1String("001"))
        return config.CONVENIO.size() == 7 || nb.size() < 2 ? nb.left(10) : nb.chopped(1);
    if (banco == QLatin1String("356") || banco == QLatin1String("353") || banco == QLatin1String("033")
        || banco == QLatin1String("756"))
        return nb.left(7);
    return nb.left(11);
}

QString DigitoBancoob(const ConfigBoleto& config, const QString& nossoNumero)
{
    static const QString pesos = QStringLiteral("319731973197319731973");
    const QString texto = agencia4(config) + zeros(config.CONVENIO.trimmed(), 10) + zeros(nossoNumero.trimmed(), 7);
    int soma = 0;
    for (qsizetype i = 0; i < texto.size() && i < pesos.size(); ++i)
        soma += texto.at(i).digitValue() * pesos.at(i).digitValue();
    const int digito = 11 - soma % 11;
    return QString::number(digito > 9 ? 0 : digito);
}

} // namespace nvx::receivables
