#include "fiscal_export/sped/linhasped.h"

#include <QIODevice>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace nvx::fiscal_export::sped {

QString NumeroSPED(double valor, const QString& padrao)
{
    const int ponto = padrao.indexOf(QLatin1Char('.'));
    const int decimais = ponto < 0 ? 0 : int(padrao.size()) - ponto - 1;
    const QString inteiro = ponto < 0 ? padrao : padrao.left(ponto);
    const int minimoInteiro = int(inteiro.count(QLatin1Char('0')));

    // The value as the decimal text of its nearest nine decimals, rounded from that
    // text, so that 2,675 gives 2,68 as it reads and not as the double holds it.
    const bool negativo = valor < 0;
    const QString exato = QString::number(std::fabs(valor), 'f', 9);
    const int p = exato.indexOf(QLatin1Char('.'));
    QString digitos = exato.left(p) + exato.mid(p + 1, decimais);
    const bool sobe = exato.at(p + 1 + decimais) >= QLatin1Char('5');
    if (sobe) {
        int i = digitos.size() - 1;
        while (i >= 0 && digitos.at(i) == QLatin1Char('9'))
            digitos[i--] = QLatin1Char('0');
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
        else
            digitos[i] = QChar(digitos.at(i).unicode() + 1);
    }
    QString parteInteira = digitos.left(digitos.size() - decimais);
    while (parteInteira.size() > 1 && parteInteira.startsWith(QLatin1Char('0')))
        parteInteira.remove(0, 1);
    if (parteInteira == QLatin1String("0") && minimoInteiro == 0)
        parteInteira.clear();
    parteInteira = parteInteira.rightJustified(minimoInteiro, QLatin1Char('0'));
    QString texto = parteInteira;
    if (decimais > 0)
        texto += QLatin1Char(',') + digitos.right(decimais);
    const bool zero = std::none_of(digitos.cbegin(), digitos.cend(),
                                   [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    return negativo && !zero ? QLatin1Char('-') + texto : texto;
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

const QString& SaidaSPED::adi(const QString& sCampo)
{
    if (!vLinha.startsWith(QLatin1Char('|')))
        vLinha += QLatin1Char('|');
    vLinha += CampoSPED(sCampo) + QLatin1Char('|');
    return vLinha;
}

void SaidaSPED::gravaLinha()
{
    const QString registro = vLinha.section(QLatin1Char('|'), 1, 1);
    QByteArray bytes;
    bytes.reserve(vLinha.size() + 2);
    for (const QChar c : vLinha)
        bytes += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    bytes += "\r\n";
    vLinha.clear();
    if (!dispositivo_ || dispositivo_->write(bytes) != bytes.size())
        throw RecusaSPED(QStringLiteral("Ocorreu um erro na gravação do arquivo. Verifique."));
    if (!porRegistro_.contains(registro))
        ordem_ << registro;
    ++porRegistro_[registro];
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
