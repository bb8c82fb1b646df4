/*
 * Decides whether a registration text is acceptable for a state. ValidaIE strips the punctuation,
 * settles the empty and exempt texts, turns the rest into digits and hands them to confere, which
 * picks the rule by state code. The rules test length and, where there is one, prefix, then
 * recompute the check digits with shared sum and remainder helpers. Those helpers index without
 * bounds checks, so the length test has to come first. Nothing is kept between calls.
 */
#include "core/bib/validaie.h"

#include <QStringView>

#include <vector>

namespace DVs {

namespace {

using Digitos = std::vector<int>;

// Sum of digits [inicio, inicio + pesos.size()) times the weights, left to right.
int soma(const Digitos& d, std::initializer_list<int> pesos, size_t inicio = 0)
{
    int s = 0;
    // There must be at least inicio + pesos.size() digits; the number of weights alone decides how
    // far the sum reads.
    size_t i = inicio;
    for (int p : pesos)
        s += d[i++] * p;
    return s;
}

// Sum of digits [0, n) with weights n + 1 down to 2 (the common "9 .. 2" rule).
int somaDecrescente(const Digitos& d, size_t n)
{
    int s = 0;
    for (size_t i = 0; i < n; ++i)
        s += d[i] * int(n + 1 - i);
    return s;
}

// Modulus 11, digit 0 for a remainder of 0 or 1, else 11 - remainder.
int mod11(int s)
{
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - remainder, 0 when that gives 10 or 11.
int mod11Dez(int s)
{
    // Remainder 0 leads to 11 and remainder 1 to 10, both turned into 0, so the result equals
    // mod11 for every non-negative sum.
    const int dv = 11 - s % 11;
    return dv >= 10 ? 0 : dv;
}

// Reads as many digits as the list holds, so callers test the length beforehand.
bool prefixo(const Digitos& d, std::initializer_list<int> inicio)
{
    size_t i = 0;
    for (int v : inicio)
        if (d[i++] != v)
            return false;
    return true;
}

// The digits [inicio, inicio + n) as one decimal number. The callers take eight digits, at most
// 99999999, which fits an int.
int numero(const Digitos& d, size_t inicio, size_t n)
{
    int v = 0;
    for (size_t i = inicio; i < inicio + n; ++i)
        v = v * 10 + d[i];
    return v;
}

// The rule of nine digits "weights 9 .. 2 over eight, modulus 11" with the
// state's way of turning the remainder into the digit.
bool nove(const Digitos& d, int (*dv)(int))
{
    return d.size() == 9 && d[8] == dv(somaDecrescente(d, 8));
}

// AC and DF: thirteen digits, two check digits, weights 2 .. 9 from the right.
bool treze(const Digitos& d, int a, int b)
{
    if (d.size() != 13 || d[0] != a || d[1] != b)
        return false;
    // Walks leftwards from digit n - 1 with weights 2 to 9, then 2 again. For n = 11 the weights
    // read 4, 3, 2, 9 .. 2 from the left.
    auto dv = [&](size_t n) {
        int s = 0, p = 2;
        for (size_t i = n; i-- > 0;) {
            s += d[i] * p;
            p = p == 9 ? 2 : p + 1;
        }
        return mod11Dez(s);
    };
    // The second digit is computed over twelve digits, so it also covers the first check digit.
    return d[11] == dv(11) && d[12] == dv(12);
}

bool ap(const Digitos& d)
{
    if (d.size() != 9 || !prefixo(d, {0, 3}))
        return false;
    // The leading zero vanishes in the number, so 03012345 is compared as 3012345.
    const int n = numero(d, 0, 8);
    int p = 0, dd = 0;
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        dd = 1;
    }
    // The range adds p to the sum, and dd replaces a result of 11. For 03012345 the sum is 74,
    // plus 5 gives 79, 79 % 11 = 2, and the digit is 9.
    int dv = 11 - (p + somaDecrescente(d, 8)) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = dd;
    return d[8] == dv;
}

bool am(const Digitos& d)
{
    if (d.size() != 9)
        return false;
    const int s = somaDecrescente(d, 8);
    // Sums from 2 to 10 give the same digit on both branches. The first one matters for eight
    // zeros: the sum 0 gives 11, which no digit equals, whereas mod11 would accept a 0.
    return d[8] == (s < 11 ? 11 - s : mod11(s));
}

// BA: two check digits, the second computed first; modulus 10 or 11 by the
// first digit (8 digits) or the second (9 digits).
bool ba(const Digitos& d)
{
    const size_t n = d.size();
    if (n != 8 && n != 9)
        return false;
    const int chave = n == 8 ? d[0] : d[1];
    // Key digits 0 to 5 and 8 select modulus 10; 6, 7 and 9 select modulus 11.
    const bool m10 = chave <= 5 || chave == 8;
    auto dv = [&](int s) {
        if (m10) {
            const int r = s % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return mod11(s);
    };
    const size_t base = n - 2;
    // The last digit is computed from the base alone, then appended to the base to compute the one
    // before it. For base 123456 the first sum is 77, giving 3; over 1234563 the sum is 104,
    // giving 6, so the whole number is 12345663.
    Digitos t(d.begin(), d.begin() + base);
    t.push_back(d[n - 1]);
    int s2 = 0, s1 = 0;
    for (size_t i = 0; i < base; ++i)
        s2 += d[i] * int(base + 1 - i);
    for (size_t i = 0; i <= base; ++i)
        s1 += t[i] * int(base + 2 - i);
    return d[n - 1] == dv(s2) && d[n - 2] == dv(s1);
}

bool go(const Digitos& d)
{
    if (d.size() != 9 || d[0] != 1 || (d[1] != 0 && d[1] != 1 && d[1] != 5))
        return false;
    const int n = numero(d, 0, 8);
    // This one number is accepted with either check digit, before the general rule is applied.
    if (n == 11094402)
        return d[8] == 0 || d[8] == 1;
    const int r = somaDecrescente(d, 8) % 11;
    int dv = 11 - r;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    return d[8] == dv;
}

bool mt(Digitos d)
{
    if (d.size() > 11 || d.size() < 9)
        return false;
    // Nine or ten digits are padded on the left to eleven, so the ten weights line up and the
    // check digit lands at index 10. The length test must precede this, since 11 - d.size() is
    // unsigned. The vector is taken by value because it is changed here.
    d.insert(d.begin(), 11 - d.size(), 0);
    return d[10] == mod11(soma(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ms(const Digitos& d)
{
    if (d.size() != 9 || !(prefixo(d, {2, 8}) || prefixo(d, {5, 0})))
        return false;
    const int r = somaDecrescente(d, 8) % 11;
    const int dv = r == 0 ? 0 : (11 - r > 9 ? 0 : 11 - r);
    return d[8] == dv;
}

bool mg(const Digitos& d)
{
    if (d.size() != 13)
        return false;
    // A zero goes in after the third digit for the first check digit only; the second is computed
    // on the digits as given.
    Digitos t(d.begin(), d.begin() + 3);
    t.push_back(0);
    t.insert(t.end(), d.begin() + 3, d.begin() + 11);
    int s = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const int p = t[i] * (i % 2 == 0 ? 1 : 2);
        // Adds the figures of each product, so 18 counts as 9. For 0623079040081 the total is 32,
        // which gives a first check digit of 8.
        s += p / 10 + p % 10;
    }
    // The outer % 10 turns the 10 that a total ending in 0 would give into 0.
    const int dv1 = (10 - s % 10) % 10;
    const int dv2 = mod11(soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[11] == dv1 && d[12] == dv2;
}

bool pa(const Digitos& d)
{
    // Accepts numbers beginning with 15, or with 75 to 79.
    return d.size() == 9 && (prefixo(d, {1, 5}) || (d[0] == 7 && d[1] >= 5)) && nove(d, mod11);
}

bool pr(const Digitos& d)
{
    // The second sum takes in digit 8, the first check digit, so both must agree.
    return d.size() == 10 && d[8] == mod11(soma(d, {3, 2, 7, 6, 5, 4, 3, 2}))
        && d[9] == mod11(soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool pe(const Digitos& d)
{
    if (d.size() == 9)
        return d[7] == mod11(somaDecrescente(d, 7)) && d[8] == mod11(somaDecrescente(d, 8));
    if (d.size() == 14) {
        int dv = 11 - soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // Here 10 becomes 0 and 11 becomes 1, unlike mod11, which gives 0 for both. For
        // 18100100000049 the sum is 57, 57 % 11 = 2, and the digit is 9.
        if (dv > 9)
            dv -= 10;
        return d[13] == dv;
    }
    return false;
}

bool rj(const Digitos& d)
{
    return d.size() == 8 && d[7] == mod11(soma(d, {2, 7, 6, 5, 4, 3, 2}));
}

// RN and AL: the digit is (sum × 10) mod 11, 0 for 10.
int dezVezes(int s)
{
    // The multiplication comes before the remainder. A sum of 20 gives 200 % 11 = 2, the same
    // digit as 11 - 20 % 11.
    const int dv = s * 10 % 11;
    return dv == 10 ? 0 : dv;
}

bool rn(const Digitos& d)
{
    if ((d.size() != 9 && d.size() != 10) || !prefixo(d, {2, 0}))
        return false;
    // With nine or ten digits the check digit is the last, and the weights start at 9 or 10
    // accordingly.
    const size_t n = d.size() - 1;
    return d[n] == dezVezes(somaDecrescente(d, n));
}

bool al(const Digitos& d)
{
    return d.size() == 9 && prefixo(d, {2, 4}) && d[8] == dezVezes(somaDecrescente(d, 8));
}

bool rs(const Digitos& d)
{
    return d.size() == 10 && d[9] == mod11Dez(soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ro(const Digitos& d)
{
    auto dv = [](int s) {
        const int v = 11 - s % 11;
        return v >= 10 ? v - 10 : v;
    };
    if (d.size() == 14)
        return d[13] == dv(soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The first three digits take no part in the sum. For 101625213 the digits 62521 give 74, 74 %
    // 11 = 8, and the digit is 3.
    if (d.size() == 9)
        return d[8] == dv(soma(d, {6, 5, 4, 3, 2}, 3));
    return false;
}

bool rr(const Digitos& d)
{
    // The remainder of 9 is itself the digit, so a number ending in 9 is refused.
    return d.size() == 9 && prefixo(d, {2, 4}) && d[8] == soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

// SP: the digit is the units figure of the remainder of modulus 11.
bool sp(const Digitos& d, bool rural)
{
    // Only the ninth digit is verified in this form; the last three may be any digits. For
    // 011004243002 the sum is 91, 91 % 11 = 3.
    if (rural)
        return d.size() == 12 && d[8] == soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    return d.size() == 12 && d[8] == soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10
        && d[11] == soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

bool to(const Digitos& d)
{
    if (d.size() == 9)
        return nove(d, mod11);
    if (d.size() != 11)
        return false;
    const int tipo = d[2] * 10 + d[3];
    if (tipo != 1 && tipo != 2 && tipo != 3 && tipo != 99)
        return false;
    // Digits three and four hold the type tested above and stay out of the sum; the nine left
    // follow the common rule.
    Digitos t{d[0], d[1]};
    t.insert(t.end(), d.begin() + 4, d.end());
    return nove(t, mod11);
}

bool confere(const Digitos& d, QStringView uf, bool rural)
{
    // A number that began with "P" is refused for every state but SP, before any other rule sees
    // its digits.
    if (rural)
        return uf == u"SP" && sp(d, true);
    if (uf == u"AC") return treze(d, 0, 1);
    if (uf == u"AL") return al(d);
    if (uf == u"AP") return ap(d);
    if (uf == u"AM") return am(d);
    if (uf == u"BA") return ba(d);
    if (uf == u"CE") return nove(d, mod11Dez);
    if (uf == u"DF") return treze(d, 0, 7);
    if (uf == u"ES") return nove(d, mod11);
    if (uf == u"GO") return go(d);
    if (uf == u"MA") return d.size() == 9 && prefixo(d, {1, 2}) && nove(d, mod11);
    if (uf == u"MT") return mt(d);
    if (uf == u"MS") return ms(d);
    if (uf == u"MG") return mg(d);
    if (uf == u"PA") return pa(d);
    if (uf == u"PB") return nove(d, mod11Dez);
    if (uf == u"PR") return pr(d);
    if (uf == u"PE") return pe(d);
    if (uf == u"PI") return nove(d, mod11Dez);
    if (uf == u"RJ") return rj(d);
    if (uf == u"RN") return rn(d);
    if (uf == u"RS") return rs(d);
    if (uf == u"RO") return ro(d);
    if (uf == u"RR") return rr(d);
    if (uf == u"SC") return nove(d, mod11);
    if (uf == u"SP") return sp(d, false);
    if (uf == u"SE") return nove(d, mod11Dez);
    if (uf == u"TO") return to(d);
    return false;
}

} // namespace

bool ValidaIE(const QString& inscricao, const QString& uf, QString* mensagem)
{
    QString texto;
    for (QChar c : inscricao)
        if (c != u'.' && c != u'/' && c != u'-' && !c.isSpace())
            texto += c.toUpper();
    // Settled before the state is looked at, so these texts pass even with an unknown or empty uf.
    if (texto.isEmpty() || texto == u"ISENTO")
        return true;
    const bool rural = texto.startsWith(u'P');
    Digitos d;
    bool ok = true;
    for (qsizetype i = rural ? 1 : 0; i < texto.size() && ok; ++i) {
        const char16_t u = texto.at(i).unicode();
        // Only ASCII 0 to 9 count. The first other character ends the loop, and the value pushed
        // for it is not used because ok then keeps confere from running.
        ok = u >= u'0' && u <= u'9';
        d.push_back(u - u'0');
    }
    // confere compares upper-case codes exactly, so " sp " is brought to "SP" first.
    ok = ok && confere(d, uf.trimmed().toUpper(), rural);
    if (!ok && mensagem)
        *mensagem = QString::fromUtf8("Inscrição Estadual inválida para o estado ") + uf;
    return ok;
}

} // namespace DVs
