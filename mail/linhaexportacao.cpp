/*
 * Lays out fixed-width records as text in memory. Each field call on LinhaExportacao appends to
 * the same string and returns the object, so the order of the calls is the order of the columns.
 * Texts are cut silently, while a number wider than its field ends the build with an ErroLeiaute
 * raised by recusa. LinhaDoPadrao makes a whole line from a pattern instead, and needs its
 * LinhaExportacao argument only to name the record and its owner in that refusal.
 */
#include "mail/linhaexportacao.h"
#include "platform/base/digitos.h"
#include "platform/base/utf8.h"

#include <algorithm>
#include <cmath>

namespace nvx::mail {

ErroLeiaute::ErroLeiaute(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

qint64 Centesimos(double valor)
{
    return qint64(std::llround(valor * 100.0));
}

qint64 DezMilesimos(double valor)
{
    return qint64(std::llround(valor * 10000.0));
}

qint64 Centesimos(Currency valor)
{
    // The raw value counts ten-thousandths, so this stays in whole numbers: 12350 (1.2350) gives
    // 12400 / 100 = 124. Division truncates toward zero, hence the negative side is rounded on its
    // magnitude to reach -124 and not -123.
    const qint64 r = valor.raw();
    return r >= 0 ? (r + 50) / 100 : -((-r + 50) / 100);
}

LinhaExportacao::LinhaExportacao(const QString& registro, qint64 pedido) : registro_(registro), pedido_(pedido)
{
    l_.reserve(128);
}

LinhaExportacao::LinhaExportacao(const QString& registro, const char* dono, const QString& qual)
    : registro_(registro), dono_(dono), qual_(qual)
{
    l_.reserve(128);
}

LinhaExportacao& LinhaExportacao::tipo(const QString& literal)
{
    l_ += literal;
    return *this;
}

namespace {

// Room for every digit of a 64-bit number and a field's zeros.
constexpr int kDigitos = 64;

// Appends `valor` cut to `largura`, then (or first, when `direita`) the blanks that fill it.
void poeCortado(QString& l, QStringView valor, int largura, bool direita)
{
    // A text longer than the field leaves no blanks to add, so exactly `largura` characters are
    // appended in either case.
    const qsizetype n = std::min<qsizetype>(valor.size(), largura);
    if (direita)
        l.resize(l.size() + largura - n, QLatin1Char(' '));
    l.append(valor.left(n));
    if (!direita)
        l.resize(l.size() + largura - n, QLatin1Char(' '));
}

} // namespace

LinhaExportacao& LinhaExportacao::texto(const char*, const QString& valor, int largura)
{
    poeCortado(l_, valor, largura, false);
    return *this;
}

LinhaExportacao& LinhaExportacao::textoDireita(const char*, const QString& valor, int largura)
{
    poeCortado(l_, valor, largura, true);
    return *this;
}

LinhaExportacao& LinhaExportacao::numero(const char* campo, qint64 valor, int largura, QChar enchimento, int digitos)
{
    const bool negativo = valor < 0;
    char texto[kDigitos];
    char* const fim = texto + kDigitos;
    // Subtracting in unsigned arithmetic gives the magnitude even of the lowest qint64, which has
    // no positive counterpart. The minimum of digits is capped to what the buffer holds.
    const char* inicio = EscreveDigitos(negativo ? 0 - quint64(valor) : quint64(valor), fim, std::min(digitos, kDigitos));
    const int posicoes = int(fim - inicio) + (negativo ? 1 : 0);
    // Checked before anything is appended, with the sign counted as a position: -123 needs 4.
    if (posicoes > largura)
        recusa(campo, posicoes, largura);
    // Zeros go between the sign and the digits, any other filling before the sign.
    const bool zeros = enchimento == QLatin1Char('0');
    // For -5 in 4 positions, blanks give "  -5" and zeros give "-005".
    if (!zeros)
        l_.resize(l_.size() + largura - posicoes, enchimento);
    if (negativo)
        l_ += QLatin1Char('-');
    if (zeros)
        l_.resize(l_.size() + largura - posicoes, enchimento);
    l_ += QLatin1StringView(inicio, fim);
    return *this;
}

LinhaExportacao& LinhaExportacao::data(const QDate& valor, const QString& formato)
{
    const int largura = int(formato.size());
    // Without a date the blanks take the length of the format, which keeps the next field in its
    // column.
    l_ += valor.isValid() ? TextoData(valor, formato) : QString(largura, QLatin1Char(' '));
    return *this;
}

void LinhaExportacao::recusa(const char* campo, int posicoes, int largura) const
{
    const QString dono = QStringLiteral("do ") + QLatin1String(dono_) + QLatin1Char(' ')
                         + (qual_.isEmpty() ? QString::number(pedido_) : qual_);
    throw ErroLeiaute(u8("O arquivo não pode ser gerado: %1 %2 %3 tem %4 posições (máximo %5).")
                          .arg(registro_, QString::fromLatin1(campo), dono)
                          .arg(posicoes)
                          .arg(largura));
}

QString ZerosTexto(qint64 valor, int largura)
{
    char texto[kDigitos + 1];
    char* const fim = texto + kDigitos + 1;
    const bool negativo = valor < 0;
    // The sign uses one of the `largura` positions, so -5 at 4 becomes "-005"; the buffer's extra
    // char is its room.
    char* inicio = EscreveDigitos(negativo ? 0 - quint64(valor) : quint64(valor), fim,
                                  std::clamp(largura - (negativo ? 1 : 0), 0, kDigitos));
    if (negativo)
        *--inicio = '-';
    return QString::fromLatin1(inicio, fim - inicio);
}

QString TextoData(const QDate& data, QStringView formato)
{
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    // Outside four-digit years the digit layout below does not hold, so QDate writes the text.
    if (!data.isValid() || ano < 1000 || ano > 9999)
        return data.toString(formato);
    QString s;
    s.reserve(formato.size());
    for (qsizetype i = 0; i < formato.size();) {
        // Takes one run of equal characters at a time: "dd/MM/yy" splits into dd, /, MM, / and yy,
        // and 5 March 2024 becomes "05/03/24".
        const QChar c = formato[i];
        qsizetype n = 1;
        while (i + n < formato.size() && formato[i + n] == c)
            ++n;
        // Stays -1 for a separator, which is copied as it stands. Any other letter run, or a
        // quote, drops the partial text and hands the whole format to QDate.
        int valor = -1;
        if (c == QLatin1Char('d') && n == 2)
            valor = dia;
        else if (c == QLatin1Char('M') && n == 2)
            valor = mes;
        else if (c == QLatin1Char('y') && (n == 2 || n == 4))
            valor = n == 2 ? ano % 100 : ano;
        else if (c.isLetter() || c == QLatin1Char('\''))
            return data.toString(formato);
        if (valor < 0) {
            s += formato.mid(i, n);
        } else {
            char texto[4];
            s += QLatin1StringView(EscreveDigitos(quint64(valor), texto + n, int(n)), texto + n);
        }
        i += n;
    }
    return s;
}

QString LinhaDoPadrao(const char* padrao, const std::vector<ValorPadrao>& valores, const LinhaExportacao& dono)
{
    QString l;
    l.reserve(320);
    auto v = valores.begin();
    for (const char* p = padrao; *p; ++p) {
        if (*p != '%') {
            l += QLatin1Char(*p);
            continue;
        }
        // Every '%' opens a placeholder; there is no escape for a literal one. "%-5s%3s" with "AB"
        // and "7" gives "AB   " followed by "  7".
        ++p;
        const bool esquerda = *p == '-';
        if (esquerda)
            ++p;
        int largura = 0;
        while (*p >= '0' && *p <= '9')
            largura = largura * 10 + (*p++ - '0');
        // *p is the 's' of the placeholder.
        if (v == valores.end())
            throw std::logic_error("pattern with more placeholders than values");
        if (v->numero && v->valor.size() > largura)
            dono.recusa(v->campo, int(v->valor.size()), largura);
        poeCortado(l, v->valor, largura, !esquerda);
        ++v;
    }
    // A leftover value means pattern and list are out of step, a programming error and so not an
    // ErroLeiaute.
    if (v != valores.end())
        throw std::logic_error("pattern with fewer placeholders than values");
    return l;
}

} // namespace nvx::mail
