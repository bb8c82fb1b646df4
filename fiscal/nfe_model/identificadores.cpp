/*
 * Validates fiscal identifiers by their shape first and their check digits or tables afterwards,
 * so that the arithmetic works on text of known length. CNPJ, CPF and state registration checks
 * hand the final decision to DVs, while GTIN, municipality, country and RECOPI digits are computed
 * here. The export and drawback checks compare a two-digit year with the current one, which they
 * get through DataAtualFiscal. The date behind that function is the only state that changes and is
 * shared by the whole process.
 */
#include "fiscal/nfe_model/identificadores.h"

#include "core/bib/dvs.h"
#include "core/bib/validaie.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/ufs.h"

#include <algorithm>

namespace nvx::nfe {

namespace {

// Starts as a null date, which DataAtualFiscal takes as the sign to use the clock.
QDate& dataFixada()
{
    static QDate data;
    return data;
}

// Needed because a CPF of eleven equal digits satisfies the check-digit arithmetic. An empty text
// gives true without at(0) being evaluated.
bool digitosIguais(const QString& t)
{
    return std::all_of(t.begin(), t.end(), [&](QChar c) { return c == t.at(0); });
}

// The short-circuit order matters: valida is called only with a text of the exact length that has
// passed the digit test.
bool documentoValido(const QString& texto, qsizetype tamanho, bool (*valida)(const QString&))
{
    return texto.size() == tamanho && TextoNumerico(texto) && !digitosIguais(texto) && valida(texto);
}

// Positions count from 1, as in field layouts: numero("2405", 3, 2) is 5.
int numero(const QString& t, qsizetype pos, qsizetype n)
{
    return t.mid(pos - 1, n).toInt();
}

int anoCurto()
{
    return DataAtualFiscal().year() % 100;
}

// Modulus 11 with the given weights from the rightmost digit leftwards; 0 for
// a remainder of 0 or 1, else 11 - remainder.
int modulo11(const QString& digitos, int (*peso)(int i))
{
    int soma = 0;
    // With weights 1, 2 and so on from the right, "12" sums 2*1 + 1*2 = 4 and yields 11 - 4 = 7.
    for (qsizetype i = 0; i < digitos.size(); ++i)
        soma += (digitos.at(digitos.size() - 1 - i).unicode() - u'0') * peso(int(i));
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// GS1 prefixes an item may not carry: restricted circulation and in-store
// codes, coupons, refund receipts.
struct Faixa {
    // Both ends belong to the range.
    int de, ate;
};
constexpr Faixa PrefixosRestritos[] = {
    {20, 29},   // restricted circulation within a company
    {40, 49},   // restricted circulation within a company
    {50, 59},   // coupons
    {200, 299}, // restricted circulation (in-store, variable measure)
    {980, 980}, // refund receipts
    {981, 984}, // coupons in common currency areas
    {990, 999}, // coupons
};

// The bars let a search tell a whole code, "|2201919|", from its first six digits, "|220191".
const QString MunicipiosSemDigito = QStringLiteral("|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|");

// Four-digit codes written without leading zeros, which would make the literals octal: 132 stands
// for 0132. The search is linear, so the order is free.
constexpr int Paises[] = {
    132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,  698,  728,
    736,  779,  809,  817,  833,  850,  876,  884,  2291, 906,  973,  981,  1015, 1058, 1082, 1112,
    310,  1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600, 1635, 5118,
    7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902, 1937, 1961, 1988, 1953, 1996, 2321, 7838,
    2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461, 2453, 2496, 2518, 2534, 2550, 2593, 8702, 2674,
    2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504, 3379,
    3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832,
    3867, 3913, 3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421,
    4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855,
    4880, 4936, 930,  4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215, 5258,
    5282, 5312, 5355, 5380, 5428, 5487, 5568, 5665, 5738, 5754, 5800, 5452, 5762, 5860, 5894, 5932,
    5991, 6033, 6114, 6076, 6238, 6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858, 6781, 6777,
    6904, 6912, 6971, 7102, 7153, 6955, 7005, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7544,
    7595, 7641, 7676, 7706, 7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230,
    8249, 8273, 8281, 8311, 8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653,
};
// Stops the build when an entry is lost or added without the count being updated.
static_assert(std::size(Paises) == 240);

} // namespace

QDate DataAtualFiscal()
{
    return dataFixada().isValid() ? dataFixada() : QDate::currentDate();
}

void SubstituirDataAtualFiscal(const QDate& data)
{
    dataFixada() = data;
}

bool CNPJValido(const QString& cnpj)
{
    return documentoValido(cnpj, 14, DVs::ValidaCNPJ);
}

bool CPFValido(const QString& cpf)
{
    return documentoValido(cpf, 11, DVs::ValidaCPF);
}

bool DocumentoValido(const QString& documento)
{
    const QString d = ApenasDigitos(documento);
    // A text of 12 or 13 digits goes to the CNPJ check and fails there on length.
    return d.size() > 11 ? CNPJValido(d) : CPFValido(d);
}

namespace {

// The EAN check digit of a GTIN of digits only, read as padded to 14 digits with
// zeros on the left: odd positions weigh 3, even ones 1, the last is the digit.
bool digitoGTINConfere(const QString& gtin)
{
    // "40170725" gets six zeros, so its 4 stands at position 7 with weight 3. The sum is
    // 12+0+3+7+0+7+6 = 35 and the digit 5.
    const qsizetype zeros = 14 - gtin.size();
    int total = 0;
    for (qsizetype pos = 1; pos <= 13; ++pos) {
        const int d = pos <= zeros ? 0 : gtin.at(pos - zeros - 1).unicode() - u'0';
        total += pos % 2 ? 3 * d : d;
    }
    // The outer remainder turns 10 into 0 when the total is a multiple of ten.
    const int dv = (10 - total % 10) % 10;
    return gtin.back().unicode() - u'0' == dv;
}

} // namespace

bool GTINValido(const QString& gtin, QString* erro)
{
    QString motivo;
    const qsizetype n = gtin.size();
    // Length and digits are settled first because digitoGTINConfere indexes the text and subtracts
    // '0' without checking.
    if (n != 8 && n != 12 && n != 13 && n != 14)
        motivo = QString::fromUtf8("GTIN com tamanho inválido (deve ter 8, 12, 13 ou 14 dígitos)");
    else if (!TextoNumerico(gtin))
        motivo = QString::fromUtf8("GTIN deve conter apenas dígitos");
    else if (!digitoGTINConfere(gtin))
        motivo = QString::fromUtf8("Dígito verificador do GTIN inválido");
    // Written on success as well, which clears a message left from an earlier call.
    if (erro)
        *erro = motivo;
    return motivo.isEmpty();
}

bool PrefixoGTINValido(const QString& gtin)
{
    if (!TextoNumerico(gtin))
        return false;
    // Eight-digit codes are judged by their first digit alone and never reach the range table.
    if (gtin.size() == 8)
        return gtin.at(0) != u'0' && gtin.at(0) != u'2';
    // The company prefix begins after the indicator digit of a GTIN-14; a
    // GTIN-12 reads as its GTIN-13 with a leading zero.
    const QString g13 = gtin.size() == 14 ? gtin.mid(1) : gtin.rightJustified(13, u'0');
    // rightJustified pads but does not cut, so texts longer than 14 digits are refused here.
    if (g13.size() != 13)
        return false;
    // Leading zeros vanish in the number: "020" becomes 20 and falls in the range 20 to 29.
    const int prefixo = g13.left(3).toInt();
    return std::none_of(std::begin(PrefixosRestritos), std::end(PrefixosRestritos),
                        [&](const Faixa& f) { return prefixo >= f.de && prefixo <= f.ate; });
}

bool InscricaoEstadualValida(const QString& inscricao, const QString& uf)
{
    return !Aparar(inscricao).isEmpty() && DVs::ValidaIE(inscricao, uf);
}

bool CodigoMunicipioValido(int codigo)
{
    if (codigo == 9999999)
        return true;
    const QString t = QString::number(codigo);
    // These codes do not go through the digit calculation. Once the first six digits match, only
    // the exact listed code passes: 2201919 does, 2201910 does not.
    if (MunicipiosSemDigito.contains(u'|' + t.left(6)))
        return MunicipiosSemDigito.contains(u'|' + t + u'|');
    if (t.size() != 7 || !CodigoUFValido(numero(t, 1, 2)) || t.mid(2, 4) == u"0000")
        return false;
    // The last weight is 0, which keeps the check digit out of its own sum.
    static constexpr int Pesos[7] = {1, 2, 1, 2, 1, 2, 0};
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        const int p = (t.at(i).unicode() - u'0') * Pesos[i];
        // A two-digit product counts as the sum of its digits. For 3550308 the total is
        // 3+1+5+0+3+0 = 12, so the digit is 10 - 2 = 8.
        soma += p / 10 + p % 10;
    }
    const int r = soma % 10;
    return t.at(6).unicode() - u'0' == (r == 0 ? 0 : 10 - r);
}

int SituacaoCodigoPais(int codigo)
{
    // Only the last four digits count and the sign is dropped, so 19 is handled as "0019".
    const QString t = QString::number(qAbs(codigo)).right(4).rightJustified(4, u'0');
    const int c = t.toInt();
    if (std::find(std::begin(Paises), std::end(Paises), c) != std::end(Paises))
        return 1;
    // Reached only by unlisted codes. For "0019" the sum is 1*2 = 2 and the digit 11 - 2 = 9,
    // giving 0; "0018" gives -1.
    const int soma = (t.at(0).unicode() - u'0') * 4 + (t.at(1).unicode() - u'0') * 3 + (t.at(2).unicode() - u'0') * 2;
    const int r = soma % 11;
    return t.at(3).unicode() - u'0' == (r < 2 ? 0 : 11 - r) ? 0 : -1;
}

bool AnoMesValido(const QString& texto)
{
    if (texto.size() != 4 || !TextoNumerico(texto))
        return false;
    const int mes = numero(texto, 3, 2);
    return mes >= 1 && mes <= 12;
}

bool ModeloReferenciadoValido(int modelo, double versao)
{
    return versao >= 4.0 ? (modelo == 1 || modelo == 2) : modelo == 1;
}

bool NumeroREValido(const QString& texto)
{
    // Empty text and twelve zeros are accepted before the year and sequence rules, which the zeros
    // would fail on sequence.
    if (texto.isEmpty() || texto == u"000000000000")
        return true;
    if (texto.size() != 12 || !TextoNumerico(texto))
        return false;
    // Year in positions 1-2, sequence in 10-12; the seven digits between are only required to be
    // digits. In 2025 the years 24 to 26 pass.
    const int yy = anoCurto(), ano = numero(texto, 1, 2), seq = numero(texto, 10, 3);
    return ano >= yy - 1 && ano <= yy + 1 && seq >= 1 && seq <= 999;
}

bool NumeroDrawbackValido(const QString& texto)
{
    QString d = ApenasDigitos(texto);
    // The longer form carries two extra digits in front; dropping them leaves the nine-digit
    // layout that starts with the year.
    if (d.size() == 11)
        d = d.mid(2);
    if (d.size() != 9)
        return false;
    const int yy = anoCurto(), ano = numero(d, 1, 2);
    return ano >= yy - 2 && ano <= yy + 2 && d.at(8) == DVs::DigitoModulo11(d.left(8));
}

bool NumeroRECOPIValido(const QString& texto)
{
    const QString d = ApenasDigitos(texto);
    if (d.size() != 20)
        return false;
    auto crescente = [](int i) { return i + 1; };
    // The second digit is calculated over 19 digits, the first check digit included.
    return d.at(18).unicode() - u'0' == modulo11(d.left(18), crescente)
        && d.at(19).unicode() - u'0' == modulo11(d.left(19), crescente);
}

bool CodigoNVEValido(const QString& texto)
{
    if (texto.size() != 6)
        return false;
    for (int i = 0; i < 2; ++i) {
        // Lower-case letters pass too, and accented ones fail the A to Z range.
        const char16_t c = texto.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
    }
    return TextoNumerico(texto.mid(2));
}

} // namespace nvx::nfe
