/*
 * Recomputes a boleto's check digits from its own characters and compares them with what the
 * component built. CodigoValido first proves the barcode's length and general digit, then rebuilds
 * the 47 digits of the line from that barcode, so a wrong field, field digit or field order fails
 * the same comparison. PreparaBoleto selects the bank and fills in the beneficiary those codes are
 * built from.
 */
#include "boleto/component/tests/boletoteste.h"

#include "boleto/component/tnvcedente.h"

namespace boletoteste {

namespace {

int valor(QChar c)
{
    return c.unicode() - u'0';
}

int dvGeral(const QString& s43)
{
    int soma = 0;
    for (int i = 0; i < s43.size(); ++i)
        soma += valor(s43.at(s43.size() - 1 - i)) * (2 + i % 8);
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they become 1; a
    // sum of 152 leaves 9 and gives 2.
    const int r = soma % 11;
    return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

int dvCampo(const QString& s)
{
    int soma = 0;
    for (int i = 0; i < s.size(); ++i) {
        // A doubled 9 is 18 and counts 1 + 8 = 9.
        int p = valor(s.at(s.size() - 1 - i)) * (i % 2 == 0 ? 2 : 1);
        soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10;
}

bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

::testing::AssertionResult CodigoValido(const QString& barras, const QString& linha)
{
    if (barras.size() != 44 || !soDigitos(barras))
        return ::testing::AssertionFailure() << "barcode " << barras.toStdString() << " is not 44 digits";
    const int dv = dvGeral(barras.left(4) + barras.mid(5));
    if (valor(barras.at(4)) != dv)
        return ::testing::AssertionFailure() << "general digit of " << barras.toStdString() << " should be " << dv;
    QString digitos = linha;
    digitos.remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
    // The 54 characters are 47 digits, three dots and four spaces.
    if (linha.size() != 54 || digitos.size() != 47 || !soDigitos(digitos))
        return ::testing::AssertionFailure() << "line " << linha.toStdString() << " is not 47 digits in 54";
    // The 25 digits of the free field are split 5, 10 and 10 over the three fields; the first also
    // carries bank and currency.
    const QString c1 = barras.left(4) + barras.mid(19, 5);
    const QString c2 = barras.mid(24, 10);
    const QString c3 = barras.mid(34, 10);
    const QString esperado = c1 + QString::number(dvCampo(c1)) + c2 + QString::number(dvCampo(c2)) + c3
        + QString::number(dvCampo(c3)) + barras.mid(4, 1) + barras.mid(5, 14);
    if (digitos != esperado)
        return ::testing::AssertionFailure() << "line " << linha.toStdString() << " should carry "
                                             << esperado.toStdString();
    return ::testing::AssertionSuccess();
}

void PreparaBoleto(nvx::boleto::TNvBoleto& boleto, nvx::boleto::TNvTipoCobranca banco)
{
    boleto.Banco().setTipoCobranca(banco);
    auto& c = boleto.Cedente();
    c.Nome = QStringLiteral("Livraria Exemplo Ltda");
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
}

} // namespace boletoteste
