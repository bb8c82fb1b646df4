/*
 * Turns amounts, dates, registrations, postal codes, phones and town names into their printed
 * texts. The digit forms work in two steps: the value is first brought to a count of digits that
 * has a known form, and the punctuation is then laid over it. The functions keep no state between
 * calls, so their order does not matter.
 */
#include "fiscal/printing/danfe/formatosdanfe.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/printing/danfe/base/formatomascara.h"

namespace nvx::danfe {

QString FormatoF2(double valor)
{
    return FormatarComMascara(valor, QStringLiteral(",0.00"));
}

QString FormatoData(const nfe::TDateTime& data)
{
    return data.date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString PalavrasChavePdf(const nfe::TNFe& NFe, const QString& valorTotal)
{
    return QStringLiteral("Número:") + nfe::FormatarNumeroDocumento(QString::number(NFe.Ide.nNF)) +
           QStringLiteral("; Data de emissão: ") + FormatoData(NFe.Ide.dEmi) + QStringLiteral("; Destinatário: ") +
           NFe.Dest.xNome + QStringLiteral("; CNPJ: ") + NFe.Dest.CNPJCPF + QStringLiteral("; Valor total: ") +
           valorTotal;
}

QString FormatoDataHora(const nfe::TDateTime& dataHora)
{
    return FormatoData(dataHora) + QLatin1Char(' ') + dataHora.time().toString(QStringLiteral("hh:mm:ss"));
}

QString FormatoDec(int valor)
{
    return QString::number(valor);
}

namespace {

// The digits padded with zeros on the left to `n`, or cut to their first n.
QString Ajustar(const QString& digitos, int n)
{
    return digitos.size() >= n ? digitos.left(n) : digitos.rightJustified(n, QLatin1Char('0'));
}

} // namespace

QString MascaraCNPJCPF(const QString& documento)
{
    const QString d = nfe::ApenasDigitos(documento);
    if (d.isEmpty())
        return QString();
    // Only exactly 14 digits count as a CNPJ: 10 digits gain a zero, 15 lose their last four, and
    // both go on as a CPF.
    return FormatarCNPJCPF(d.size() == 14 ? d : Ajustar(d, 11));
}

QString MascaraCNPJ(const QString& documento)
{
    // No digits at all become fourteen zeros here, where MascaraCNPJCPF gives an empty text.
    return FormatarCNPJCPF(Ajustar(nfe::ApenasDigitos(documento), 14));
}

QString MascaraCEP(int cep)
{
    QString d = QString::number(cep);
    if (d.size() < 5)
        d = d.rightJustified(5, QLatin1Char('0'));
    // 1310 was padded to "01310" above, becomes "01310000" and prints as "01310-000"; 1310100 has
    // seven digits and is only padded, giving "01310-100".
    d = d.size() == 5 ? d + QStringLiteral("000") : Ajustar(d, 8);
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}

namespace {

QString SemZerosAEsquerda(const QString& d)
{
    qsizetype i = 0;
    // The last digit stays even when it is zero, so "000" gives "0", which MascaraFone tests for.
    while (i < d.size() - 1 && d.at(i) == QLatin1Char('0'))
        ++i;
    return d.mid(i);
}

// The mask filled from the right, each "*" taking the next digit from the
// right and "0" where the digits ran out.
QString Preencher(const QString& mascara, const QString& digitos)
{
    QString r = mascara;
    qsizetype j = digitos.size() - 1;
    for (qsizetype i = r.size() - 1; i >= 0; --i) {
        if (r.at(i) != QLatin1Char('*'))
            continue;
        r[i] = j >= 0 ? digitos.at(j--) : QLatin1Char('0');
    }
    return r;
}

} // namespace

QString MascaraFone(const QString& fone)
{
    QString d = nfe::ApenasDigitos(fone);
    // This must be read before the zeros are removed, as it later tells an 0800 number from a
    // ten-digit number with an area code.
    const bool comZero = d.startsWith(QLatin1Char('0'));
    d = SemZerosAEsquerda(d);
    if (d.isEmpty() || d == QStringLiteral("0"))
        return QString();
    // A zero between the country and area codes goes too: "55011987654321" becomes "5511987654321"
    // and prints as "+55(11)98765-4321".
    if (d.size() > 12)
        d = d.left(2) + SemZerosAEsquerda(d.mid(2));
    const qsizetype n = d.size();
    const char* mascara = "+**(**)*****-****";
    if (n <= 8)
        mascara = "****-****";
    else if (n == 9)
        mascara = "*****-****";
    else if (n == 10)
        mascara = comZero && d.mid(1, 2) == QStringLiteral("00") ? "****-***-****" : "(**)****-****";
    else if (n == 11)
        mascara = "(**)*****-****";
    else if (n == 12)
        mascara = "+**(**)****-****";
    // "08001234567" arrives here without its zero, as ten digits; its mask has eleven places, so
    // the leftmost is filled with "0" again and gives "0800-123-4567". With more than 13 digits
    // the leftmost ones find no place and are left out.
    return Preencher(QString::fromLatin1(mascara), d);
}

namespace {

QChar SemAcento(char16_t c)
{
    if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5))
        return u'A';
    if (c == 0xC7 || c == 0xE7)
        return u'C';
    if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB))
        return u'E';
    if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF))
        return u'I';
    if (c == 0xD1 || c == 0xF1)
        return u'N';
    if ((c >= 0xD2 && c <= 0xD6) || (c >= 0xF2 && c <= 0xF6))
        return u'O';
    if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC))
        return u'U';
    if (c == 0xDD || c == 0xFD || c == 0xFF)
        return u'Y';
    // This test must follow the accent ranges, which also lie above 127 and would otherwise become
    // blanks.
    if (c > 127)
        return u' ';
    if (c == u' ' || c == u'\'' || c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return QChar(c);
    if (c >= u'a' && c <= u'z')
        return QChar(char16_t(c - u'a' + u'A'));
    return QChar(); // dropped
}

} // namespace

QString NomeMunicipio(const QString& nome)
{
    QString r;
    r.reserve(nome.size());
    for (QChar c : nome) {
        const QChar t = SemAcento(c.unicode());
        // A null character means the letter is dropped, unlike a blank, which keeps its place in
        // the name.
        if (!t.isNull())
            r += t;
    }
    return r;
}

} // namespace nvx::danfe
