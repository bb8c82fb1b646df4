/*
 * Cuts a return file into lines and reads typed fields from them by position. LinhasDoRetorno
 * prepares the list, and LinhasCnab400 or SegmentosTU walk it, wrapping each line in a
 * CamposRetorno and handing it to the bank reader's callback. The checked field methods end in
 * falha, which throws ErroRetorno with the line number, so one bad field stops the whole reading.
 */
#include "receivables/retornos/camposretorno.h"
#include "platform/base/digitos.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

#include <algorithm>
#include "receivables/retornos/tituloretorno.h"

namespace nvx::receivables {

QStringList LinhasDoRetorno(const QByteArray& bytes)
{
    QStringList linhas = fromWindows1252(bytes).split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The walkers below take the last element as the trailer, so blank lines left at the end would
    // make them read the real trailer as a title.
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
    return linhas;
}

QChar CamposRetorno::caractere(int posicao) const
{
    // Outside the line the answer is a null character, which equals no segment letter, so short
    // lines can be tested without a width check.
    return posicao >= 1 && posicao <= linha_.size() ? linha_.at(posicao - 1) : QChar();
}

QString CamposRetorno::texto(int ini, int fim) const
{
    // A line that ends early gives a shorter text and no error; digitos and dataOuNula detect that
    // by comparing the size.
    return linha_.mid(ini - 1, fim - ini + 1);
}

QString CamposRetorno::digitos(int ini, int fim, const char* erro) const
{
    const QString t = texto(ini, fim);
    if (t.size() != fim - ini + 1 || !std::all_of(t.begin(), t.end(), EhDigito))
        falha(u8(erro));
    return t;
}

QDate CamposRetorno::dataOuNula(int ini, int fim) const
{
    const QString t = texto(ini, fim);
    if (t.size() != fim - ini + 1 || !std::all_of(t.begin(), t.end(), EhDigito))
        return {};
    const int dia = t.left(2).toInt();
    const int mes = t.mid(2, 2).toInt();
    int ano = t.mid(4).toInt();
    if (t.size() == 6) {
        // The two-digit year taken within fifty years of today, as the bank means it.
        ano += 2000;
        // "150399" first becomes 2099; while that lies more than fifty years ahead, it is taken as
        // 1999.
        if (ano > QDate::currentDate().year() + 50)
            ano -= 100;
    }
    return QDate(ano, mes, dia);
}

QDate CamposRetorno::data(int ini, int fim, const char* erro) const
{
    const QDate d = dataOuNula(ini, fim);
    if (!d.isValid())
        falha(u8(erro));
    return d;
}

Currency CamposRetorno::valor(int ini, int fim, const char* erro) const
{
    // "0000012345" is 12345 hundredths, that is 123,45, computed in integers so that no cent is
    // lost to rounding.
    return Currency::fromRaw(digitos(ini, fim, erro).toLongLong() * (Currency::Scale / 100));
}

void CamposRetorno::exigeLargura(int largura, const char* leiaute) const
{
    if (linha_.size() < largura)
        falha(u8("a linha tem %1 caracteres e o leiaute %2 pede %3").arg(linha_.size()).arg(QLatin1String(leiaute)).arg(largura));
}

void CamposRetorno::falha(const QString& erro) const
{
    throw ErroRetorno(QStringLiteral("Linha %1: %2").arg(numero_).arg(erro));
}

QString MotivoRetorno(const QString& motivo)
{
    return motivo == QLatin1String("00") ? QString() : motivo;
}

QString TextoStatusRetorno(const QString& status, const QString& motivo)
{
    if (status == u8("Cartório"))
        return u8(" - Título enviado a cartório ") + motivo;
    return u8(" - Operação não prevista (Verificar Tabela do Banco) ") + motivo;
}

void LinhasCnab400(const QStringList& linhas, const char* leiaute, const std::function<void(const CamposRetorno& c)>& titulo,
                   const std::function<bool(const CamposRetorno& c)>& tambem)
{
    // Index 0 is the header and size - 1 the trailer; a file of two lines or fewer gives no
    // titles.
    for (int i = 1; i <= linhas.size() - 2; ++i) {
        const CamposRetorno c(linhas.at(i), i + 1);
        // Asked before the width check, so a line passed over may be shorter than the layout.
        if (tambem && !tambem(c))
            continue;
        c.exigeLargura(400, leiaute);
        titulo(c);
    }
}

void SegmentosTU(const QStringList& linhas,
                 const std::function<void(const CamposRetorno& t, const CamposRetorno& u)>& titulo)
{
    for (int i = 1; i <= linhas.size() - 2; ++i) {
        const CamposRetorno t(linhas.at(i), i + 1);
        if (t.caractere(14) != QLatin1Char('T'))
            continue;
        t.exigeLargura(240, "CNAB 240");
        // The index is valid because the loop stops one short of the last line; the test below
        // then refuses the trailer as a segment U.
        const CamposRetorno u(linhas.at(i + 1), i + 2);
        if (i + 1 > linhas.size() - 2 || u.caractere(14) != QLatin1Char('U'))
            u.falha(u8("o segmento T da linha %1 não tem o seu segmento U").arg(t.numero()));
        u.exigeLargura(240, "CNAB 240");
        titulo(t, u);
        // Steps over the segment U just used.
        ++i;
    }
}

QString DocumentoNumerico(const QString& documento)
{
    if (documento.isEmpty() || !std::all_of(documento.begin(), documento.end(), EhDigito))
        return {};
    QString n = documento;
    // "000123" becomes "123" and "000" becomes "0".
    while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    return n;
}

} // namespace nvx::receivables
