#include "mail/linhaexportacao.h"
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

// Appends `valor` cut to `largura`, then (or first, when `direita`) the blanks that fill it.
void poeCortado(QString& l, QStringView valor, int largura, bool direita)
{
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
    QString s = QString::number(negativo ? -valor : valor).rightJustified(digitos, QLatin1Char('0'));
    const int posicoes = int(s.size()) + (negativo ? 1 : 0);
    if (posicoes > largura)
        recusa(campo, posicoes, largura);
    if (enchimento == QLatin1Char('0')) {
        s = s.rightJustified(largura - (negativo ? 1 : 0), QLatin1Char('0'));
        l_ += negativo ? QLatin1Char('-') + s : s;
    } else {
        l_ += (negativo ? QLatin1Char('-') + s : s).rightJustified(largura, enchimento);
    }
    return *this;
}

LinhaExportacao& LinhaExportacao::data(const QDate& valor, const QString& formato)
{
    const int largura = int(formato.size());
    l_ += valor.isValid() ? valor.toString(formato) : QString(largura, QLatin1Char(' '));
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
    if (valor < 0)
        return QLatin1Char('-') + QString::number(-valor).rightJustified(largura - 1, QLatin1Char('0'));
    return QString::number(valor).rightJustified(largura, QLatin1Char('0'));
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
    if (v != valores.end())
        throw std::logic_error("pattern with fewer placeholders than values");
    return l;
}

} // namespace nvx::mail
