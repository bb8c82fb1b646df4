/*
 * Parses a finished file into lines of fields and gathers every departure from the layout as a
 * readable message. One forward pass keeps a stack of the open registers, checks each line against
 * the table and remembers the declared parties, units and products, so a reference is good only
 * when its declaration came earlier. The same pass counts lines by register and by block. The
 * totals that need the whole file, namely the block order, 9900, 9990 and 9999, are compared after
 * it.
 */
#include "leiautecontribuicoes.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace nvx::fiscal_export::sped_contribuicoes::teste {

namespace {

// nivel is the depth in the hierarchy and pai the register that must be open just above. campos
// counts the register's own name, so "|0110|1|1|1||" has 5.
struct Registro {
    int nivel;
    const char* pai;
    int campos;
};

// Holds just the registers this export writes; any other is reported as foreign to the layout.
const QHash<QString, Registro>& tabela()
{
    static const QHash<QString, Registro> t{
        {"0000", {0, "", 14}},     {"0001", {1, "0000", 2}},  {"0100", {2, "0001", 14}}, {"0110", {2, "0001", 5}},
        {"0140", {2, "0001", 9}},  {"0150", {3, "0140", 13}}, {"0190", {3, "0140", 3}},  {"0200", {3, "0140", 12}},
        {"0990", {1, "0000", 2}},  {"A001", {1, "0000", 2}},  {"A990", {1, "0000", 2}},  {"C001", {1, "0000", 2}},
        {"C010", {2, "C001", 3}},  {"C100", {3, "C010", 29}}, {"C170", {4, "C100", 37}}, {"C380", {3, "C010", 8}},
        {"C381", {4, "C380", 10}}, {"C385", {4, "C380", 10}}, {"C400", {3, "C010", 5}},  {"C405", {4, "C400", 7}},
        {"C481", {5, "C405", 10}}, {"C485", {5, "C405", 10}}, {"C990", {1, "0000", 2}},  {"D001", {1, "0000", 2}},
        {"D990", {1, "0000", 2}},  {"F001", {1, "0000", 2}},  {"F990", {1, "0000", 2}},  {"I001", {1, "0000", 2}},
        {"I990", {1, "0000", 2}},  {"M001", {1, "0000", 2}},  {"M990", {1, "0000", 2}},  {"P001", {1, "0000", 2}},
        {"P990", {1, "0000", 2}},  {"1001", {1, "0000", 2}},  {"1990", {1, "0000", 2}},  {"9001", {1, "0000", 2}},
        {"9900", {2, "9001", 3}},  {"9990", {1, "0000", 2}},  {"9999", {0, "", 2}},
    };
    return t;
}

// Registers of the ICMS/IPI file that this one must not carry.
const QSet<QString> kProibidos{"C116", "C190", "C300", "C460", "C470", "C490", "E110"};

// campo is counted from 1 with the register name as field 1, unlike the 0-based positions in Item.
// The digit in tipo goes straight into the pattern as the number of decimals.
struct Forma {
    const char* reg;
    int campo;
    char tipo; // 'd' date, '2' two decimals, '4' four decimals, '5' five decimals
};
// The rates of C481 and C485 are not listed because their form varies: "1,6500" for a taxed
// product, a plain "0" for a zero-rated one.
const Forma kFormas[] = {{"0000", 6, 'd'}, {"0000", 7, 'd'}, {"C100", 10, 'd'}, {"C100", 11, 'd'}, {"C100", 12, '2'},
                         {"C100", 26, '2'}, {"C170", 5, '5'}, {"C170", 7, '2'}, {"C170", 27, '4'}, {"C170", 33, '4'},
                         {"C380", 3, 'd'}, {"C380", 4, 'd'}, {"C380", 7, '2'}, {"C405", 2, 'd'}, {"C405", 6, '2'},
                         {"C405", 7, '2'}, {"C481", 3, '2'}, {"C485", 3, '2'}};

// Fields that name a product (0-based) and a unit.
struct Item {
    const char* reg;
    int item, unidade;
};
// A unidade of -1 marks a register that names no unit. In "|C170|001|000010||2,00000|UN|" position
// 2 is the product and 5 the unit.
const Item kItens[] = {{"C170", 2, 5}, {"C381", 2, -1}, {"C385", 2, -1}, {"C481", 8, -1}, {"C485", 8, -1}};

} // namespace

// Goes on after a fault so that one run shows them all; only a file that does not begin with 0000
// ends the check early.
QStringList VerificaLeiauteContribuicoes(const QByteArray& arquivo)
{
    QStringList f;
    if (!arquivo.endsWith("\r\n"))
        f << "o arquivo não termina em CR LF";
    QList<QStringList> linhas;
    for (QByteArray l : arquivo.split('\n')) {
        // The split leaves an empty piece after the final line feed, which is not a line.
        if (l.isEmpty())
            continue;
        if (!l.startsWith('|') || !l.endsWith("|\r"))
            f << QStringLiteral("linha %1 fora do formato |...|").arg(linhas.size() + 1);
        // Drops the carriage return, then the outer bars. "|0110|1|1|1||" becomes "0110|1|1|1|",
        // whose split keeps the empty last field and gives the 5 expected.
        l.chop(1);
        const QString t = QString::fromLatin1(l);
        linhas << t.mid(1, t.size() - 2).split(QLatin1Char('|'));
    }
    if (linhas.isEmpty() || linhas.first().first() != QLatin1String("0000"))
        return f << "o arquivo não começa por 0000";
    QHash<QString, int> porReg, declarados;
    QHash<QChar, int> porBloco;
    QSet<QString> participantes, itens, unidades;
    QStringList pilha;
    QString blocos;
    int n = 0;
    for (const QStringList& l : linhas) {
        ++n;
        const QString reg = l.first();
        if (kProibidos.contains(reg) || !tabela().contains(reg)) {
            f << QStringLiteral("linha %1: registro %2 fora deste leiaute").arg(n).arg(reg);
            // The line is left out of the counts as well, so a foreign register usually brings a
            // block total fault with it.
            continue;
        }
        const Registro r = tabela().value(reg);
        // The stack holds one register per level. A C170, level 4, needs C100 at index 3, above
        // 0000, C001 and C010. Cutting the stack to the new level afterwards closes deeper
        // registers, so the next C100 finds C010 as its parent again.
        if (r.nivel > 0 && (pilha.size() < r.nivel || pilha[r.nivel - 1] != QLatin1String(r.pai)))
            f << QStringLiteral("linha %1: %2 fora de %3").arg(n).arg(reg, QLatin1String(r.pai));
        while (pilha.size() > r.nivel)
            pilha.removeLast();
        pilha << reg;
        if (l.size() != r.campos)
            f << QStringLiteral("linha %1: %2 com %3 campos, esperados %4").arg(n).arg(reg).arg(l.size()).arg(r.campos);
        for (const Forma& c : kFormas) {
            const QString v = l.value(c.campo - 1);
            // Empty fields pass: a denied invoice has its dates and values blank by rule.
            if (reg != QLatin1String(c.reg) || v.isEmpty())
                continue;
            // Numbers take a decimal comma and no thousands separator: "1234567,89" passes for two
            // decimals, "1.234.567,89" does not.
            const bool bom = c.tipo == 'd' ? QDate::fromString(v, QStringLiteral("ddMMyyyy")).isValid()
                                           : QRegularExpression(QStringLiteral("^-?\\d+,\\d{%1}$").arg(c.tipo)).match(v).hasMatch();
            if (!bom)
                f << QStringLiteral("linha %1: %2 campo %3 \"%4\" malformado").arg(n).arg(reg).arg(c.campo).arg(v);
        }
        const QChar bloco = reg.at(0);
        // A letter is added whenever the block changes, so a block out of order or resumed later
        // spoils the final comparison.
        if (!blocos.endsWith(bloco))
            blocos += bloco;
        // 9999 stands outside this count although it begins with 9; the test of 9990 below adds it
        // back.
        if (reg != QLatin1String("9999"))
            ++porBloco[bloco];
        ++porReg[reg];
        if (reg == QLatin1String("0150"))
            participantes << l.value(1);
        if (reg == QLatin1String("0190"))
            unidades << l.value(1);
        if (reg == QLatin1String("0200")) {
            itens << l.value(1);
            if (!unidades.contains(l.value(5)))
                f << QStringLiteral("linha %1: unidade %2 sem 0190").arg(n).arg(l.value(5));
        }
        // An empty party is accepted, as NFC-e and denied invoices name none.
        if (reg == QLatin1String("C100") && !l.value(3).isEmpty() && !participantes.contains(l.value(3)))
            f << QStringLiteral("linha %1: participante %2 sem 0150").arg(n).arg(l.value(3));
        for (const Item& c : kItens) {
            if (reg != QLatin1String(c.reg))
                continue;
            if (!itens.contains(l.value(c.item)))
                f << QStringLiteral("linha %1: item %2 sem 0200").arg(n).arg(l.value(c.item));
            if (c.unidade >= 0 && !unidades.contains(l.value(c.unidade)))
                f << QStringLiteral("linha %1: unidade %2 sem 0190").arg(n).arg(l.value(c.unidade));
        }
        // The closing line has already been counted, as its total requires: a block of only A001
        // and A990 must say 2. 9990 is left for later because its total includes the 9999 that
        // follows it.
        if (reg.endsWith(QLatin1String("990")) && reg != QLatin1String("9990") && l.value(1).toInt() != porBloco[bloco])
            f << QStringLiteral("%1 diz %2 linhas, o bloco tem %3").arg(reg, l.value(1)).arg(porBloco[bloco]);
        if (reg == QLatin1String("9900")) {
            if (declarados.contains(l.value(1)))
                f << QStringLiteral("9900 de %1 repetido").arg(l.value(1));
            declarados.insert(l.value(1), l.value(2).toInt());
        }
    }
    // Every block of the layout, in its order, each opened and closed.
    if (blocos != QLatin1String("0ACDFIMP19"))
        f << QStringLiteral("blocos %1, esperados 0ACDFIMP19").arg(blocos);
    for (const QChar b : blocos) {
        const QString abre = b == QLatin1Char('0') ? QStringLiteral("0001") : QString(b) + QStringLiteral("001");
        if (porReg.value(abre) != 1 || porReg.value(QString(b) + QStringLiteral("990")) != 1)
            f << QStringLiteral("bloco %1 sem abertura ou encerramento").arg(b);
    }
    // The total in 9999 includes its own line.
    if (linhas.last().first() != QLatin1String("9999") || linhas.last().value(1).toInt() != linhas.size())
        f << QStringLiteral("9999 não fecha o arquivo com %1 linhas").arg(linhas.size());
    for (const QStringList& l : linhas)
        if (l.first() == QLatin1String("9990") && l.value(1).toInt() != porBloco.value(QLatin1Char('9')) + 1)
            f << QStringLiteral("9990 diz %1").arg(l.value(1));
    // Compares both ways: each register present needs a 9900 with its exact count, 9900, 9990 and
    // 9999 included, and no 9900 may speak of an absent one. The -1 stands for a missing 9900 and
    // can equal no count.
    for (auto it = porReg.cbegin(); it != porReg.cend(); ++it)
        if (declarados.value(it.key(), -1) != it.value())
            f << QStringLiteral("9900 de %1: %2, o arquivo tem %3").arg(it.key()).arg(declarados.value(it.key(), -1)).arg(it.value());
    for (auto it = declarados.cbegin(); it != declarados.cend(); ++it)
        if (!porReg.contains(it.key()))
            f << QStringLiteral("9900 de %1, que o arquivo não tem").arg(it.key());
    return f;
}

} // namespace nvx::fiscal_export::sped_contribuicoes::teste
