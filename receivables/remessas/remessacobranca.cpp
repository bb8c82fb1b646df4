/*
 * Formats the collection agency's records one at a time, with no state between calls. The caller
 * chooses the order, numbers the records and counts orders and instalments for the trailer; the
 * header always takes number 1, so the rest go on from 2. Each function starts with inicio, which
 * writes the type and sequence, and then fills its own layout to its full length.
 * ConfereRegistrosCobranca checks the finished list, before line ends are added.
 */
#include "receivables/remessas/remessacobranca.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/ecbcobranca.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"

#include <cmath>

namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

const QString kSequencial = QStringLiteral("Sequencial");

// The "#######0" of the layout: cents to the nearest, halves away from zero.
qint64 centavos(Currency v)
{
    // The tie rule shows with 0.125, which gives 13 cents, and -0.125, which gives -13.
    return std::llround(v.toDouble() * 100);
}

RegistroFixo inicio(const char* tipo, int sequencia, const QString& titulo)
{
    RegistroFixo r(titulo);
    // `titulo` is not written to the record; it is the name a refused field is reported under. The
    // sequence has nine positions.
    r.fixo(1, 1, tipo).R(2, 10, kSequencial, sequencia);
    return r;
}

} // namespace

bool TelefoneCobranca(const QString& telres, QString* ddd, QString* numero)
{
    // Punctuation is dropped before counting: "(11) 3456-7890" gives "11" and "34567890". With 11
    // digits, or none, the function returns before touching the outputs, so callers must pass them
    // in already empty.
    const QString d = Bib::SoNumeros(telres);
    if (d.size() != 10)
        return false;
    *ddd = d.left(2);
    *numero = d.right(8);
    return true;
}

QString AvisoTelefoneCobranca(const DevedorCobranca& d)
{
    QString ddd, numero;
    // Uses the same test as the debtor record, so the notice appears exactly when the phone goes
    // as zeros.
    if (TelefoneCobranca(d.TELRES, &ddd, &numero))
        return QString();
    return QStringLiteral("O cliente %1 %2\r").arg(d.CODIGO.trimmed(), d.NOME.trimmed())
           + u8("tem telefone fora do padrão (DDD e 8 dígitos): enviado com zeros");
}

QByteArray CabecalhoCobranca(const QString& cgcEmpresa, const QString& razaoEmpresa, const QDate& hoje)
{
    return inicio("0", 1, u8("cabeçalho"))
        .R(11, 24, QStringLiteral("CNPJ da empresa"), Bib::SoNumeros(cgcEmpresa))
        .primeiros(25, 84, razaoEmpresa)
        .zeros(85, 90)
        .dataAgencia(91, 98, hoje)
        .brancos(99, 796)
        .bytes();
}

QByteArray DevedorCobrancaRegistro(int sequencia, const DevedorCobranca& d)
{
    const QString cgc = Bib::SoNumeros(d.CGC);
    QString ddd, numero;
    // The result can be ignored because a failed split leaves both strings empty, which R writes
    // as zeros.
    TelefoneCobranca(d.TELRES, &ddd, &numero);
    // Type "1" needs exactly 11 digits in CGC; any other length, even none, gives "2". The CEP is
    // aligned left and filled with zeros on the right, so "01310" becomes "01310000". The spaces
    // joining the address parts are written even when NUM or COMPLEMENTO is empty.
    return inicio("1", sequencia, d.CODIGO)
        .R(11, 24, QStringLiteral("CPF/CNPJ"), cgc)
        .L(25, 44, QStringLiteral("Inscrição"), Bib::SoNumeros(d.INSCR))
        .brancos(45, 48)
        .fixo(49, 49, cgc.size() == 11 ? "1" : "2")
        .primeiros(50, 109, d.NOME)
        .primeiros(110, 189, d.ENDERECO + QLatin1Char(' ') + d.NUM + QLatin1Char(' ') + d.COMPLEMENTO, 60)
        .primeiros(190, 219, d.BAIRRO)
        .primeiros(220, 249, d.CIDADE)
        .L(250, 251, QStringLiteral("UF"), d.ESTADO.trimmed())
        .L(252, 259, QStringLiteral("CEP"), Bib::SoNumeros(d.CEP), '0')
        .R(260, 263, QStringLiteral("DDD"), ddd)
        .R(264, 271, QStringLiteral("Telefone"), numero)
        .dataAgencia(272, 279, d.DTNASC)
        .brancos(280, 321)
        .primeiros(322, 361, d.FILIACAO)
        .brancos(362, 807)
        .bytes();
}

QByteArray DividaCobranca(int sequencia, const QString& nped, const QString& cgc, const QDate& dtDocto, const QDate& hoje,
                          int parcelas, Currency valor)
{
    // The instalment count has two positions, so an order can carry at most 99.
    return inicio("2", sequencia, nped)
        .L(11, 40, QStringLiteral("Pedido"), nped.trimmed())
        .R(41, 54, QStringLiteral("CPF/CNPJ"), Bib::SoNumeros(cgc))
        .brancos(55, 60)
        .dataAgencia(61, 68, dtDocto)
        .dataAgencia(69, 76, hoje)
        .brancos(77, 111)
        .fixo(112, 117, "000999")
        .brancos(118, 189)
        .R(190, 191, QStringLiteral("Parcelas"), parcelas)
        .brancos(192, 199)
        .R(200, 213, QStringLiteral("Valor"), centavos(valor))
        .fixo(214, 216, "0 0")
        .brancos(217, 322)
        .fixo(323, 323, "1")
        .brancos(324, 805)
        .bytes();
}

QByteArray ParcelaCobranca(int sequencia, const QString& nped, const QString& compl_, const QDate& vencimento,
                           Currency valor, const QByteArray& situacao)
{
    // The order and instalment form the record's name in errors, such as "1234/02". `situacao`
    // must be two bytes to fill 65 and 66.
    return inicio("3", sequencia, nped.trimmed() + QLatin1Char('/') + compl_.trimmed())
        .L(11, 40, QStringLiteral("Pedido"), nped.trimmed())
        .R(41, 42, QStringLiteral("Parcela"), compl_.trimmed())
        .dataAgencia(43, 50, vencimento)
        .R(51, 64, QStringLiteral("Valor"), centavos(valor))
        .fixo(65, 66, situacao)
        .brancos(67, 805)
        .bytes();
}

QByteArray TrailerCobranca(int sequencia, int pedidos, int parcelas)
{
    // The order count goes twice because an order has two records, "1" and "2". The total follows
    // from that: 3 orders and 7 instalments give 2 * 3 + 7 = 13, leaving out the header and the
    // trailer.
    return inicio("9", sequencia, QStringLiteral("trailer"))
        .R(11, 19, QStringLiteral("Pedidos"), pedidos)
        .R(20, 28, QStringLiteral("Pedidos"), pedidos)
        .R(29, 37, QStringLiteral("Parcelas"), parcelas)
        .zeros(38, 46)
        .R(47, 55, QStringLiteral("Total"), 2 * pedidos + parcelas)
        .brancos(56, 805)
        .bytes();
}

void ConfereRegistrosCobranca(const QByteArrayList& linhas)
{
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QByteArray& l = linhas.at(i);
        // Types "2", "3" and "9" share 805. An empty line or an unknown type is also measured
        // against 805, so the empty one is refused.
        const int largura = l.startsWith('0') ? 796 : l.startsWith('1') ? 807 : 805;
        bool ascii = true;
        // Works whether char is signed or not: a byte above 127 is either negative or greater than
        // 126. Accented letters and line ends are refused alike.
        for (const char ch : l)
            ascii = ascii && ch >= 32 && ch <= 126;
        if (l.size() != largura || !ascii)
            throw cobranca::EcbCobranca(u8("O registro %1 do arquivo de cobrança não tem o leiaute esperado (%2 caracteres).")
                                            .arg(i + 1)
                                            .arg(largura));
    }
}

} // namespace nvx::receivables
