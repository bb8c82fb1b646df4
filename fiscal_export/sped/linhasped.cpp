#include "fiscal_export/sped/linhasped.h"

#include <QIODevice>
#include <QTextStream>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

namespace nvx::fiscal_export::sped {

PadraoSPED::PadraoSPED(QStringView padrao)
{
    // The decimals after its ".", and how many "0" its whole part has.
    const qsizetype ponto = padrao.indexOf(QLatin1Char('.'));
    const qsizetype fimInteiro = ponto < 0 ? padrao.size() : ponto;
    decimais = ponto < 0 ? 0 : padrao.size() - ponto - 1;
    for (qsizetype i = 0; i < fimInteiro; ++i)
        minimoInteiro += padrao.at(i) == QLatin1Char('0');
}

void AcrescentaNumeroSPED(QString& texto, double valor, const PadraoSPED& padrao)
{
    const qsizetype decimais = padrao.decimais, minimoInteiro = padrao.minimoInteiro;
    // The value as the decimal text of its nearest nine decimals, rounded from that
    // text, so that 2,675 gives 2,68 as it reads and not as the double holds it.
    const bool negativo = valor < 0;
    // Most amounts of a file are nought: their text without converting a double.
    const QString exato = valor == 0 ? QStringLiteral("0.000000000") : QString::number(std::fabs(valor), 'f', 9);
    const qsizetype p = exato.indexOf(QLatin1Char('.'));
    // The whole digits and the pattern's decimals, one place left free for a carry.
    QVarLengthArray<char16_t, 48> digitos;
    digitos.append(u'0');
    for (qsizetype i = 0; i < p; ++i)
        digitos.append(exato.at(i).unicode());
    for (qsizetype i = 0; i < decimais; ++i)
        digitos.append(exato.at(p + 1 + i).unicode());
    if (exato.at(p + 1 + decimais) >= QLatin1Char('5')) {
        qsizetype i = digitos.size() - 1;
        while (digitos[i] == u'9')
            digitos[i--] = u'0';
        ++digitos[i];
    }
    const qsizetype inteiros = digitos.size() - decimais;
    bool zero = true;
    for (const char16_t c : digitos)
        zero = zero && c == u'0';
    // The whole part without leading zeros ("0" for none), empty for a lone "0"
    // under a pattern without "0", then padded to the pattern's zeros.
    qsizetype ini = 0;
    while (ini < inteiros - 1 && digitos[ini] == u'0')
        ++ini;
    qsizetype largura = inteiros - ini;
    if (largura == 1 && digitos[ini] == u'0' && minimoInteiro == 0)
        largura = 0;
    if (texto.isEmpty())
        texto.reserve(std::max(largura, minimoInteiro) + decimais + 2);
    if (negativo && !zero)
        texto += QLatin1Char('-');
    for (qsizetype i = largura; i < minimoInteiro; ++i)
        texto += QLatin1Char('0');
    texto.append(reinterpret_cast<const QChar*>(digitos.constData() + inteiros - largura), largura);
    if (decimais > 0) {
        texto += QLatin1Char(',');
        texto.append(reinterpret_cast<const QChar*>(digitos.constData() + inteiros), decimais);
    }
}

QString NumeroSPED(double valor, const QString& padrao)
{
    QString texto;
    AcrescentaNumeroSPED(texto, valor, PadraoSPED(padrao));
    return texto;
}

QString DataSPED(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")) : QString();
}

QString CampoSPED(const QString& campo)
{
    QString limpo = campo;
    for (QChar& c : limpo)
        if (c == QLatin1Char('|') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return limpo.trimmed();
}

SaidaSPED::SaidaSPED(QTextStream& arquivo) : dispositivo_(arquivo.device())
{
    // Nothing goes through the stream's own text buffer: the bytes are ISO-8859-1.
    arquivo.flush();
}

namespace {

// A character as a field carries it: "|" and control characters as blanks.
QChar limpo(QChar c)
{
    return c == QLatin1Char('|') || c.unicode() < 0x20 || c.unicode() == 0x7F ? QLatin1Char(' ') : c;
}

} // namespace

const QString& SaidaSPED::adi(const QString& sCampo)
{
    if (!vLinha.startsWith(QLatin1Char('|')))
        vLinha += QLatin1Char('|');
    // The field as CampoSPED gives it, appended without a copy of its own.
    qsizetype ini = 0, fim = sCampo.size();
    while (ini < fim && limpo(sCampo.at(ini)).isSpace())
        ++ini;
    while (fim > ini && limpo(sCampo.at(fim - 1)).isSpace())
        --fim;
    vLinha.reserve(vLinha.size() + (fim - ini) + 1);
    for (qsizetype i = ini; i < fim; ++i)
        vLinha += limpo(sCampo.at(i));
    vLinha += QLatin1Char('|');
    return vLinha;
}

const QString& SaidaSPED::adi(double valor, const PadraoSPED& padrao)
{
    // A number's text has neither blanks nor characters to clean: written in place.
    if (!vLinha.startsWith(QLatin1Char('|')))
        vLinha += QLatin1Char('|');
    AcrescentaNumeroSPED(vLinha, valor, padrao);
    vLinha += QLatin1Char('|');
    return vLinha;
}

const QString& SaidaSPED::adiVazios(int quantos)
{
    if (!vLinha.startsWith(QLatin1Char('|')))
        vLinha += QLatin1Char('|');
    vLinha.append(QString(quantos, QLatin1Char('|')));
    return vLinha;
}

void SaidaSPED::gravaLinha()
{
    const qsizetype fimRegistro = vLinha.startsWith(QLatin1Char('|')) ? vLinha.indexOf(QLatin1Char('|'), 1) : -1;
    const QString registro =
        fimRegistro > 0 ? vLinha.mid(1, fimRegistro - 1) : vLinha.section(QLatin1Char('|'), 1, 1);
    QByteArray bytes(vLinha.size() + 2, Qt::Uninitialized);
    char* o = bytes.data();
    for (const QChar c : std::as_const(vLinha))
        *o++ = c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    *o++ = '\r';
    *o = '\n';
    vLinha.resize(0); // keeps the buffer for the next line
    if (!dispositivo_ || dispositivo_->write(bytes) != bytes.size())
        throw RecusaSPED(QStringLiteral("Ocorreu um erro na gravação do arquivo. Verifique."));
    auto contagem = porRegistro_.find(registro);
    if (contagem == porRegistro_.end()) {
        ordem_ << registro;
        contagem = porRegistro_.insert(registro, 0);
    }
    ++*contagem;
    if (!registro.isEmpty())
        ++porBloco_[registro.at(0)];
    ++total_;
}

void SaidaSPED::linha(const QStringList& campos)
{
    for (const QString& c : campos)
        adi(c);
    gravaLinha();
}

void SaidaSPED::abreBloco(QChar bloco, bool temDados)
{
    linha({QString(bloco) + QStringLiteral("001"), temDados ? QStringLiteral("0") : QStringLiteral("1")});
}

void SaidaSPED::fechaBloco(QChar bloco)
{
    linha({QString(bloco) + QStringLiteral("990"), QString::number(qtdBloco(bloco) + 1)});
}

void EscreveBloco9(SaidaSPED& s, const QStringList& ordem)
{
    s.abreBloco(QLatin1Char('9'), true);
    QStringList presentes;
    for (const QString& r : ordem)
        if (s.qtd(r) > 0)
            presentes << r;
    for (const QString& r : s.registros())
        if (!presentes.contains(r))
            presentes << r;
    for (const QString& r : presentes)
        s.linha({QStringLiteral("9900"), r, QString::number(s.qtd(r))});
    // This 9900 and those of 9990 and 9999.
    s.linha({QStringLiteral("9900"), QStringLiteral("9900"), QString::number(s.qtd(QStringLiteral("9900")) + 3)});
    s.linha({QStringLiteral("9900"), QStringLiteral("9990"), QStringLiteral("1")});
    s.linha({QStringLiteral("9900"), QStringLiteral("9999"), QStringLiteral("1")});
    // 9990 counts the block with itself and the 9999 that follows.
    s.linha({QStringLiteral("9990"), QString::number(s.qtdBloco(QLatin1Char('9')) + 2)});
    s.linha({QStringLiteral("9999"), QString::number(s.total() + 1)});
}

} // namespace nvx::fiscal_export::sped
