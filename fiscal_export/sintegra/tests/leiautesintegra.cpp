/*
 * Checks generated files against layout tables kept here, separate from the code that writes the
 * records. Both file checks decode the bytes with linhas, walk the records and collect messages,
 * so an empty list means that no check failed. The Sintegra check cuts each line by position and
 * compares the closing 90 records with its own counts. The NFP check splits each line at the bars
 * and tests the fields by number.
 */
#include "leiautesintegra.h"
#include "platform/base/windows1252.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <vector>

namespace nvx::fiscal_export::sintegra::teste {

namespace {

// N digits, X any text, B blanks, D yyyymmdd or blanks, M mmyyyy, F the literal, C one of the characters.
struct Campo {
    // Counted from 1, as in the error messages; confereRegistro subtracts 1 to cut the text.
    int pos;
    int largura;
    char forma;
    // Read only for forms F, as the exact text, and C, as the list of accepted characters.
    const char* valor = "";
};

// The keys are exactly what tipoDe returns. The fields of a type must follow each other without a
// gap and end at 126, which confereRegistro also tests, so a mistake in the table shows up as an
// error of its own.
const QMap<QString, std::vector<Campo>>& leiautes()
{
    static const QMap<QString, std::vector<Campo>> m = {
        {"10", {{1, 2, 'F', "10"}, {3, 14, 'X'}, {17, 14, 'X'}, {31, 35, 'X'}, {66, 30, 'X'}, {96, 2, 'X'}, {98, 10, 'N'},
                {108, 8, 'D'}, {116, 8, 'D'}, {124, 1, 'F', "3"}, {125, 1, 'F', "3"}, {126, 1, 'F', "1"}}},
        {"11", {{1, 2, 'F', "11"}, {3, 34, 'X'}, {37, 5, 'X'}, {42, 22, 'B'}, {64, 15, 'X'}, {79, 8, 'N'}, {87, 28, 'X'},
                {115, 12, 'N'}}},
        {"50", {{1, 2, 'F', "50"}, {3, 14, 'N'}, {17, 14, 'X'}, {31, 8, 'D'}, {39, 2, 'X'}, {41, 2, 'N'}, {43, 3, 'X'},
                {46, 6, 'N'}, {52, 4, 'N'}, {56, 1, 'C', "PT"}, {57, 13, 'N'}, {70, 13, 'N'}, {83, 13, 'N'}, {96, 13, 'N'},
                {109, 13, 'N'}, {122, 4, 'N'}, {126, 1, 'C', "NS"}}},
        {"51", {{1, 2, 'F', "51"}, {3, 14, 'N'}, {17, 14, 'X'}, {31, 8, 'D'}, {39, 2, 'X'}, {41, 3, 'X'}, {44, 6, 'N'},
                {50, 4, 'X'}, {54, 13, 'N'}, {67, 13, 'N'}, {80, 13, 'N'}, {93, 13, 'N'}, {106, 20, 'B'}, {126, 1, 'C', "NS"}}},
        {"53", {{1, 2, 'F', "53"}, {3, 14, 'N'}, {17, 14, 'X'}, {31, 8, 'D'}, {39, 2, 'X'}, {41, 2, 'N'}, {43, 3, 'X'},
                {46, 6, 'N'}, {52, 4, 'X'}, {56, 1, 'C', "PT"}, {57, 13, 'N'}, {70, 13, 'N'}, {83, 13, 'N'},
                {96, 1, 'C', "NS"}, {97, 30, 'B'}}},
        {"54", {{1, 2, 'F', "54"}, {3, 14, 'N'}, {17, 2, 'N'}, {19, 3, 'X'}, {22, 6, 'N'}, {28, 4, 'N'}, {32, 3, 'X'},
                {35, 3, 'N'}, {38, 14, 'X'}, {52, 11, 'N'}, {63, 12, 'N'}, {75, 12, 'N'}, {87, 12, 'N'}, {99, 12, 'N'},
                {111, 12, 'N'}, {123, 4, 'N'}}},
        {"60M", {{1, 3, 'F', "60M"}, {4, 8, 'D'}, {12, 20, 'X'}, {32, 3, 'F', "001"}, {35, 2, 'F', "2D"}, {37, 6, 'N'},
                 {43, 6, 'N'}, {49, 6, 'N'}, {55, 3, 'N'}, {58, 16, 'N'}, {74, 16, 'N'}, {90, 37, 'B'}}},
        {"60A", {{1, 3, 'F', "60A"}, {4, 8, 'D'}, {12, 20, 'X'}, {32, 4, 'X'}, {36, 12, 'N'}, {48, 79, 'B'}}},
        {"60D", {{1, 3, 'F', "60D"}, {4, 8, 'D'}, {12, 20, 'X'}, {32, 14, 'X'}, {46, 13, 'N'}, {59, 16, 'N'}, {75, 16, 'N'},
                 {91, 4, 'X'}, {95, 13, 'N'}, {108, 19, 'B'}}},
        {"60I", {{1, 3, 'F', "60I"}, {4, 8, 'D'}, {12, 20, 'X'}, {32, 2, 'F', "2D"}, {34, 6, 'N'}, {40, 3, 'N'}, {43, 14, 'X'},
                 {57, 13, 'N'}, {70, 13, 'N'}, {83, 12, 'N'}, {95, 4, 'X'}, {99, 12, 'N'}, {111, 16, 'B'}}},
        {"60R", {{1, 3, 'F', "60R"}, {4, 6, 'M'}, {10, 14, 'X'}, {24, 13, 'N'}, {37, 16, 'N'}, {53, 16, 'N'}, {69, 4, 'X'},
                 {73, 54, 'B'}}},
        {"61", {{1, 2, 'F', "61"}, {3, 28, 'B'}, {31, 8, 'D'}, {39, 2, 'F', "02"}, {41, 3, 'F', "U  "}, {44, 2, 'F', "00"},
                {46, 6, 'N'}, {52, 6, 'N'}, {58, 13, 'N'}, {71, 13, 'N'}, {84, 12, 'N'}, {96, 13, 'N'}, {109, 13, 'N'},
                {122, 4, 'N'}, {126, 1, 'B'}}},
        {"61R", {{1, 3, 'F', "61R"}, {4, 6, 'M'}, {10, 14, 'X'}, {24, 13, 'N'}, {37, 16, 'N'}, {53, 16, 'N'}, {69, 4, 'N'},
                 {73, 54, 'B'}}},
        {"74", {{1, 2, 'F', "74"}, {3, 8, 'D'}, {11, 14, 'X'}, {25, 13, 'N'}, {38, 13, 'N'}, {51, 1, 'C', "123"},
                {52, 14, 'N'}, {66, 14, 'X'}, {80, 2, 'X'}, {82, 45, 'B'}}},
        {"75", {{1, 2, 'F', "75"}, {3, 8, 'D'}, {11, 8, 'D'}, {19, 14, 'X'}, {33, 8, 'N'}, {41, 53, 'X'}, {94, 6, 'X'},
                {100, 5, 'N'}, {105, 4, 'N'}, {109, 5, 'N'}, {114, 13, 'N'}}},
        {"8804", {{1, 4, 'F', "8804"}, {5, 9, 'X'}, {14, 6, 'N'}, {20, 1, 'F', "N"}, {21, 26, 'N'}, {47, 40, 'X'},
                  {87, 8, 'D'}, {95, 4, 'F', "5210"}, {99, 1, 'C', "12"}, {100, 27, 'B'}}},
        {"8805", {{1, 4, 'F', "8805"}, {5, 14, 'X'}, {19, 10, 'X'}, {29, 40, 'X'}, {69, 12, 'X'}, {81, 40, 'X'},
                  {121, 6, 'B'}}},
        {"90", {{1, 2, 'F', "90"}, {3, 14, 'N'}, {17, 14, 'X'}, {31, 95, 'X'}, {126, 1, 'N'}}},
    };
    return m;
}

// Records 60 and 61R are told apart by a third character and the 88 records by a fourth. A daily
// 61 has a blank after its number, so it misses the 61R test and keeps the two-character type.
QString tipoDe(const QString& linha)
{
    if (linha.startsWith(QLatin1String("60")) || linha.startsWith(QLatin1String("61R")))
        return linha.left(3);
    if (linha.startsWith(QLatin1String("88")))
        return linha.left(4);
    return linha.left(2);
}

// The comparison accepts only ASCII digits, whereas QChar::isDigit would also take digits of other
// scripts. An empty text passes, so callers test the length themselves.
bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QStringList linhas(const QByteArray& arquivo)
{
    QStringList l = fromWindows1252(arquivo).split(QStringLiteral("\r\n"));
    // The CR LF of the last record leaves one empty piece after the split, and only that one is
    // removed. An empty line inside the file stays and is reported as an unknown type.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Returns the first problem found, or an empty text when the record fits its layout.
QString confereRegistro(const QString& linha)
{
    const QString tipo = tipoDe(linha);
    if (!leiautes().contains(tipo))
        return QStringLiteral("tipo desconhecido: ") + linha.left(4);
    // Tested before the fields are cut, so each piece below has its full width.
    if (linha.size() != 126)
        return QStringLiteral("%1: %2 caracteres").arg(tipo).arg(linha.size());
    int fim = 0;
    for (const Campo& c : leiautes().value(tipo)) {
        // fim is the last position covered so far: after a field at 1 of width 2 it is 2, and the
        // next field must start at 3.
        if (c.pos != fim + 1)
            return QStringLiteral("%1: leiaute com lacuna na posição %2").arg(tipo).arg(c.pos);
        fim = c.pos + c.largura - 1;
        const QString v = linha.mid(c.pos - 1, c.largura);
        bool ok = true;
        switch (c.forma) {
        case 'N': ok = soDigitos(v); break;
        case 'B': ok = v.trimmed().isEmpty(); break;
        case 'F': ok = v == QLatin1String(c.valor); break;
        // The C fields are one character wide, so contains works as a test for membership in the
        // list.
        case 'C': ok = QString::fromLatin1(c.valor).contains(v); break;
        // Blanks pass as a missing date; otherwise the eight digits must form a real day.
        case 'D': ok = v.trimmed().isEmpty() || QDate::fromString(v, QStringLiteral("yyyyMMdd")).isValid(); break;
        // A month has no day to parse, so the first is put in front: 122026 is tested as 01122026.
        case 'M': ok = QDate::fromString(QStringLiteral("01") + v, QStringLiteral("ddMMyyyy")).isValid(); break;
        // Form X accepts any text, so only its position and width are checked.
        default: break;
        }
        if (!ok)
            return QStringLiteral("%1: campo da posição %2 (%3) fora da forma: \"%4\"").arg(tipo).arg(c.pos).arg(c.largura).arg(v);
    }
    if (fim != 126)
        return QStringLiteral("%1: leiaute termina em %2").arg(tipo).arg(fim);
    return QString();
}

// Goes on after an error, so one run reports the problems of all the records together.
QStringList confereSintegra(const QByteArray& arquivo)
{
    QStringList erros;
    if (!arquivo.endsWith("\r\n"))
        erros << QStringLiteral("sem CR LF no fim");
    const QStringList regs = linhas(arquivo);
    QMap<QString, int> contados;
    QStringList de90;
    for (const QString& r : regs) {
        // linhas splits only at the pair CR LF, so a lone CR or LF is still inside the record
        // here.
        if (r.contains(QLatin1Char('\n')) || r.contains(QLatin1Char('\r')))
            erros << QStringLiteral("linha sem CR LF");
        const QString e = confereRegistro(r);
        if (!e.isEmpty())
            erros << e;
        // Two characters are enough for the counts: 61 and 61R add up under 61, the 60 records
        // under 60, and 8804 and 8805 under 88. Records 10, 11 and 90 are left out because they
        // have no pair of their own, though the total 99 includes them.
        const QString t = r.left(2);
        if (t == QLatin1String("90"))
            de90 << r;
        else if (t != QLatin1String("10") && t != QLatin1String("11"))
            ++contados[t];
    }
    // Record 90: the pairs of every 90 record together, the "99" total in the last.
    QMap<QString, int> declarados;
    for (int i = 0; i < de90.size(); ++i) {
        const QString& r = de90.at(i);
        // Index 125 is position 126, where each 90 record repeats how many 90 records there are.
        if (r.mid(125, 1) != QString::number(de90.size()))
            erros << QStringLiteral("90: posição 126 não conta os registros 90");
        // Positions 31 to 125 hold pairs of ten characters, two for the type and eight for the
        // count: 5000000012 declares 12 records of type 50. The 95 characters have room for nine
        // whole pairs, and the loop skips any shorter rest.
        const QString pares = r.mid(30, 95).trimmed();
        for (int p = 0; p + 10 <= pares.size(); p += 10)
            declarados[pares.mid(p, 2)] = pares.mid(p + 2, 8).toInt();
        // A type stands at a multiple of ten, which tells the total 99 from a 99 found among the
        // digits of a count.
        if (i + 1 < de90.size() && pares.contains(QLatin1String("99")) && pares.indexOf(QLatin1String("99")) % 10 == 0)
            erros << QStringLiteral("90: total 99 antes do último registro 90");
    }
    if (de90.isEmpty())
        erros << QStringLiteral("sem registro 90");
    else if (!regs.last().startsWith(QLatin1String("90")))
        erros << QStringLiteral("o arquivo não termina no registro 90");
    // A counted type without a pair gets 0 from value(), so it is reported as declared with 0.
    for (auto it = contados.cbegin(); it != contados.cend(); ++it)
        if (declarados.value(it.key()) != it.value())
            erros << QStringLiteral("90: tipo %1 com %2 registros, declarados %3").arg(it.key()).arg(it.value()).arg(
                         declarados.value(it.key()));
    // The total covers every line: one 10, one 11, five others and one 90 make 8.
    if (declarados.value(QStringLiteral("99")) != regs.size())
        erros << QStringLiteral("90: total 99 %1, o arquivo tem %2").arg(declarados.value(QStringLiteral("99"))).arg(regs.size());
    return erros;
}

QStringList confereNFP(const QByteArray& arquivo)
{
    // The number of fields per type, counting the type itself as field 1.
    static const QMap<QString, int> campos = {{"10", 5}, {"20", 24}, {"30", 12}, {"40", 15}, {"50", 16}, {"60", 4}, {"90", 6}};
    static const QRegularExpression decimal(QStringLiteral("^\\d+,\\d+$"));
    QStringList erros;
    const QStringList regs = linhas(arquivo);
    QMap<QString, int> contados;
    for (const QString& r : regs) {
        const QStringList f = r.split(QLatin1Char('|'));
        const QString tipo = f.value(0);
        // value() answers an empty text for a field that is not there, so an empty or short record
        // ends in messages and not in an access out of range.
        if (!campos.contains(tipo)) {
            erros << QStringLiteral("tipo desconhecido: ") + tipo;
            continue;
        }
        if (f.size() != campos.value(tipo))
            erros << QStringLiteral("%1: %2 campos (leiaute %3)").arg(tipo).arg(f.size()).arg(campos.value(tipo));
        ++contados[tipo];
        // i counts fields from 1 while the list counts from 0. A width of 0 accepts any length,
        // but the text must still have digits on both sides of a comma.
        auto numeroDecimal = [&](int i, int largura) {
            if (!decimal.match(f.value(i - 1)).hasMatch() || (largura && f.value(i - 1).size() != largura))
                erros << QStringLiteral("%1: campo %2 fora da forma: \"%3\"").arg(tipo).arg(i).arg(f.value(i - 1));
        };
        if (tipo == QLatin1String("10")) {
            if (f.value(1) != QLatin1String("1,00") || f.value(2).size() != 14 || !soDigitos(f.value(2)))
                erros << QStringLiteral("10: cabeçalho fora da forma");
            for (int i : {4, 5})
                if (!QDate::fromString(f.value(i - 1), QStringLiteral("dd/MM/yyyy")).isValid())
                    erros << QStringLiteral("10: data %1").arg(f.value(i - 1));
        } else if (tipo == QLatin1String("20")) {
            if (f.value(1) != QLatin1String("I") && f.value(1) != QLatin1String("C"))
                erros << QStringLiteral("20: campo 2");
            // The two sides must agree: the reason text is required in a C record and refused in
            // any other.
            if ((f.value(1) == QLatin1String("C")) != (f.value(2) == QLatin1String("FALHA NA IMPRESSAO")))
                erros << QStringLiteral("20: campo 3");
            if (!QDateTime::fromString(f.value(6), QStringLiteral("dd/MM/yyyy hh:mm:ss")).isValid())
                erros << QStringLiteral("20: data de emissão ") + f.value(6);
            // 11 characters are a CPF and 14 a CNPJ.
            if (f.value(12).size() != 11 && f.value(12).size() != 14)
                erros << QStringLiteral("20: CNPJ/CPF ") + f.value(12);
            if (f.value(20) != QLatin1String("00000000"))
                erros << QStringLiteral("20: CEP");
        } else if (tipo == QLatin1String("30")) {
            numeroDecimal(6, 12);
            numeroDecimal(7, 16);
            numeroDecimal(8, 15);
            if (f.value(8) != QLatin1String("041"))
                erros << QStringLiteral("30: situação tributária");
        } else if (tipo == QLatin1String("40")) {
            // Fields 6, 7, 8, 11 and 12 must be 15 characters wide; for the others only the
            // decimal form is tested.
            for (int i = 2; i <= 15; ++i)
                numeroDecimal(i, (i >= 6 && i <= 8) || i == 11 || i == 12 ? 15 : 0);
        } else if (tipo == QLatin1String("90")) {
            const char* tipos[] = {"20", "30", "40", "50", "60"};
            // Fields 2 to 6 hold the counts of types 20 to 60, five characters each, such as
            // 00003. They are compared with the records met so far, so the 90 has to come after
            // everything it counts.
            for (int i = 0; i < 5; ++i)
                if (f.value(i + 1).size() != 5 || f.value(i + 1).toInt() != contados.value(QLatin1String(tipos[i])))
                    erros << QStringLiteral("90: contagem do tipo %1").arg(QLatin1String(tipos[i]));
        }
    }
    // The bar is part of the test, so the type must be the whole first field.
    if (regs.isEmpty() || !regs.first().startsWith(QLatin1String("10|")) || !regs.last().startsWith(QLatin1String("90|")))
        erros << QStringLiteral("o arquivo não vai do 10 ao 90");
    return erros;
}

} // namespace nvx::fiscal_export::sintegra::teste
