#pragma once
// Bank return files written from the banks' position tables, field by field, for the
// return tests: never taken from the readers under test.
#include "platform/base/windows1252.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cmath>
#include <initializer_list>

namespace nvx::testing::retorno {

// One field: positions 1-based and inclusive; numbers right-aligned and zero-filled,
// texts left-aligned and space-filled.
struct Campo {
    int ini;
    int fim;
    QString valor;
    bool numero = false;
};

inline Campo txt(int ini, int fim, const QString& v) { return {ini, fim, v, false}; }
inline Campo num(int ini, int fim, qint64 v) { return {ini, fim, QString::number(v), true}; }
inline Campo ddmmyy(int ini, const QDate& d) { return {ini, ini + 5, d.toString(QStringLiteral("ddMMyy")), false}; }
inline Campo ddmmyyyy(int ini, const QDate& d) { return {ini, ini + 7, d.toString(QStringLiteral("ddMMyyyy")), false}; }
inline Campo centavos(int ini, int fim, double v) { return num(ini, fim, std::llround(v * 100)); }

inline QString linha(int largura, std::initializer_list<Campo> campos)
{
    QString l(largura, QLatin1Char(' '));
    for (const Campo& c : campos) {
        const int w = c.fim - c.ini + 1;
        const QString v = c.numero ? c.valor.rightJustified(w, QLatin1Char('0'), true) : c.valor.leftJustified(w, QLatin1Char(' '), true);
        l.replace(c.ini - 1, w, v);
    }
    return l;
}

// A title line as the tests describe it; each bank puts the fields at its positions.
struct Titulo {
    QString ocorrencia;
    QString documento;
    double valor = 0;
    QDate data = QDate(2024, 7, 12);   // occurrence
    QDate vencto = QDate(2024, 7, 10); // due date (479, 422)
    QDate credito = QDate(2024, 7, 15);
    QString nroBanco;
    QString motivo = QStringLiteral("00");
    QString registro;
    QString empresa;        // the company's number (033)
    double valorTitulo = 0; // the title's value as the bank has it (341)
    double despesa = 0;     // the collection expense (341)
};

// CNAB 400 header ("02RETORNO", the bank at 77-79) and trailer.
inline QString cabecalho400(const char* banco)
{
    return linha(400, {txt(1, 9, QStringLiteral("02RETORNO")), txt(10, 11, QStringLiteral("01")),
                       txt(77, 79, QString::fromLatin1(banco)), num(395, 400, 1)});
}
inline QString trailer400() { return linha(400, {txt(1, 1, QStringLiteral("9"))}); }

// The CNAB 400 detail of banks 479, 409 and 422 (positions of the document readers).
inline QString detalhe479(const Titulo& t)
{
    return linha(400, {txt(1, 1, QStringLiteral("1")), txt(63, 71, t.registro), txt(87, 88, t.motivo),
                       txt(109, 110, t.ocorrencia), ddmmyy(111, t.data), txt(117, 126, t.documento), ddmmyy(147, t.vencto),
                       centavos(254, 266, t.valor), ddmmyy(286, t.credito)});
}
inline QString detalhe409(const Titulo& t)
{
    return linha(400, {txt(1, 1, QStringLiteral("1")), txt(63, 73, t.registro), txt(87, 88, t.motivo),
                       txt(109, 110, t.ocorrencia), ddmmyy(111, t.data), txt(117, 126, t.documento),
                       centavos(254, 266, t.valor)});
}
inline QString detalhe422(const Titulo& t)
{
    return linha(400, {txt(1, 1, QStringLiteral("1")), txt(63, 71, t.registro), txt(87, 88, t.motivo),
                       txt(109, 110, t.ocorrencia), ddmmyy(111, t.data), txt(117, 126, t.documento), ddmmyy(147, t.vencto),
                       centavos(254, 266, t.valor), ddmmyy(296, t.credito)});
}
inline QString detalhe356(const Titulo& t)
{
    return linha(400, {txt(1, 1, QStringLiteral("1")), txt(38, 44, t.nroBanco), txt(71, 82, t.registro),
                       txt(87, 88, t.motivo), txt(109, 110, t.ocorrencia), ddmmyy(111, t.data), txt(117, 126, t.documento),
                       centavos(254, 266, t.valor), ddmmyy(296, t.credito)});
}
// Bank 001 CNAB 400: the bank number at 71-80; a registration's 69-80 written over it.
inline QString detalhe001(const Titulo& t)
{
    QString l = linha(400, {txt(1, 1, QStringLiteral("7")), txt(71, 80, t.nroBanco), txt(109, 110, t.ocorrencia),
                            ddmmyy(111, t.data), txt(117, 126, t.documento), centavos(254, 266, t.valor)});
    if (!t.registro.isEmpty())
        l.replace(68, 12, t.registro.leftJustified(12, QLatin1Char(' '), true));
    return l;
}
// BB CBR643: record type 7, the document at 39-48, a registration at 45-54.
inline QString detalheCbr643(const Titulo& t)
{
    QString l = linha(400, {txt(1, 1, QStringLiteral("7")), txt(39, 48, t.documento), txt(109, 110, t.ocorrencia),
                            ddmmyy(111, t.data), centavos(254, 266, t.valor)});
    if (!t.registro.isEmpty())
        l.replace(44, 10, t.registro.leftJustified(10, QLatin1Char(' '), true));
    return l;
}

// Bank 104 CNAB 400: the bank number key at 65-73, the reason at 80-82.
inline QString detalhe104(const Titulo& t)
{
    return linha(400, {txt(1, 1, QStringLiteral("1")), txt(65, 73, t.nroBanco), txt(80, 82, t.motivo),
                       txt(109, 110, t.ocorrencia), ddmmyy(111, t.data), txt(117, 126, t.documento), ddmmyy(147, t.vencto),
                       centavos(254, 266, t.valor)});
}
// Bank 104 CNAB 240: segment T with the document at 47-56 (its 48-56 the key) and the
// due date at 74-81, segment U as for the other banks.
inline QStringList segmentosTU104(const Titulo& t)
{
    const QString tl = linha(240, {txt(1, 3, QStringLiteral("104")), txt(8, 8, QStringLiteral("3")), txt(14, 14, QStringLiteral("T")),
                                   txt(16, 17, t.ocorrencia), txt(47, 56, t.documento), ddmmyyyy(74, t.vencto)});
    const QString ul = linha(240, {txt(1, 3, QStringLiteral("104")), txt(8, 8, QStringLiteral("3")), txt(14, 14, QStringLiteral("U")),
                                   txt(16, 17, t.ocorrencia), centavos(78, 92, t.valor), ddmmyyyy(138, t.data),
                                   ddmmyyyy(146, t.credito)});
    return {tl, ul};
}
// Banks 237 and 399: the header's credit date (380-385 for 237, 120-125 for 399).
inline QString cabecalhoBradesco(const char* banco, const QDate& credito)
{
    QString l = cabecalho400(banco);
    const int ini = QLatin1String(banco) == QLatin1String("399") ? 120 : 380;
    l.replace(ini - 1, 6, credito.toString(QStringLiteral("ddMMyy")));
    return l;
}
// Bank 237: document 38-47, bank number 73-82 (a registration's 71-82 written over it),
// reason 87-88, write-off date 147-152.
inline QString detalhe237(const Titulo& t)
{
    QString l = linha(400, {txt(1, 1, QStringLiteral("1")), txt(38, 47, t.documento), txt(73, 82, t.nroBanco),
                            txt(87, 88, t.motivo), txt(109, 110, t.ocorrencia), ddmmyy(147, t.data),
                            centavos(254, 266, t.valor)});
    if (!t.registro.isEmpty())
        l.replace(70, 12, t.registro.leftJustified(12, QLatin1Char(' '), true));
    return l;
}
// Bank 399: bank number 127-137, reason 302-303 (a refusal's at 87-88).
inline QString detalhe399(const Titulo& t)
{
    return linha(400, {txt(1, 1, QStringLiteral("1")), txt(38, 47, t.documento), txt(87, 88, t.motivo),
                       txt(109, 110, t.ocorrencia), txt(127, 137, t.nroBanco), ddmmyy(147, t.data),
                       centavos(254, 266, t.valor), txt(302, 303, t.motivo)});
}
// Banks 033 and 353: the header's date at 95-100; document 38-47, bank number 63-69,
// occurrence date 111-116, company's number 116-125 (after the date), reason 137-139.
inline QString cabecalhoSantander(const char* banco, const QDate& data)
{
    QString l = cabecalho400(banco);
    l.replace(94, 6, data.toString(QStringLiteral("ddMMyy")));
    return l;
}
inline QString detalhe033(const Titulo& t)
{
    QString l = linha(400, {txt(1, 1, QStringLiteral("1")), txt(38, 47, t.documento), txt(63, 69, t.nroBanco),
                            txt(109, 110, t.ocorrencia), ddmmyy(111, t.data), txt(137, 139, t.motivo),
                            centavos(254, 266, t.valor)});
    // 116-125 begin on the occurrence date's last digit: the company's number is
    // written only where a test gives one.
    if (!t.empresa.isEmpty())
        l.replace(115, 10, t.empresa.leftJustified(10, QLatin1Char(' '), true));
    return l;
}
// Bank 341: bank number 83-94, title value 153-165, expense 176-188, value 254-266,
// credit date 296-301, refusal reason 378-379.
inline QString detalhe341(const Titulo& t)
{
    return linha(400, {txt(1, 1, QStringLiteral("1")), txt(83, 94, t.nroBanco), txt(109, 110, t.ocorrencia),
                       ddmmyy(111, t.data), txt(117, 126, t.documento), centavos(153, 165, t.valorTitulo),
                       centavos(176, 188, t.despesa), centavos(254, 266, t.valor), ddmmyy(296, t.credito),
                       txt(378, 379, t.motivo)});
}

// CNAB 240: file header (the bank at 1-3), lot header, segments T and U, trailers.
inline QString cabecalho240(const char* banco)
{
    return linha(240, {txt(1, 3, QString::fromLatin1(banco)), txt(4, 7, QStringLiteral("0000")), txt(8, 8, QStringLiteral("0"))});
}
inline QString lote240(const char* banco)
{
    return linha(240, {txt(1, 3, QString::fromLatin1(banco)), txt(4, 7, QStringLiteral("0001")), txt(8, 8, QStringLiteral("1")),
                       txt(9, 9, QStringLiteral("T")), txt(14, 16, QStringLiteral("040"))});
}
inline QString trailer240(const char* banco, const char* lote)
{
    return linha(240, {txt(1, 3, QString::fromLatin1(banco)), txt(4, 7, QString::fromLatin1(lote)), txt(8, 8, QStringLiteral("5"))});
}
// Segment T (the document at 45-54 for 001, the bank number at 51-57 for 356) and its U.
inline QStringList segmentosTU(const char* banco, const Titulo& t, bool documento)
{
    QString tl = linha(240, {txt(1, 3, QString::fromLatin1(banco)), txt(8, 8, QStringLiteral("3")), txt(14, 14, QStringLiteral("T")),
                             txt(16, 17, t.ocorrencia)});
    if (documento)
        tl.replace(44, 10, t.documento.leftJustified(10, QLatin1Char(' '), true));
    else
        tl.replace(50, 7, t.nroBanco.leftJustified(7, QLatin1Char(' '), true));
    const QString ul = linha(240, {txt(1, 3, QString::fromLatin1(banco)), txt(8, 8, QStringLiteral("3")),
                                   txt(14, 14, QStringLiteral("U")), txt(16, 17, t.ocorrencia), centavos(78, 92, t.valor),
                                   ddmmyyyy(138, t.data), ddmmyyyy(146, t.credito)});
    return {tl, ul};
}

// The file's bytes: Windows-1252, CR LF after every line.
inline QByteArray arquivo(const QStringList& linhas)
{
    QByteArray b;
    for (const QString& l : linhas)
        b += toWindows1252(l) + "\r\n";
    return b;
}

} // namespace nvx::testing::retorno
