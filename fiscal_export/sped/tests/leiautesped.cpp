/*
 * Checks a finished SPED file for its form and for agreement with itself, and answers one text for
 * each problem, an empty list meaning none was found. linhasSPED cuts the bytes into fields.
 * VerificaLeiauteSPED then walks the lines once in file order, keeping the codes declared so far,
 * running sums in cents and a stack of open registers, and afterwards compares the totals that
 * only the end of the file settles. The constant tables hold the expected hierarchy, field counts
 * and field forms, so a new register has to be entered there before a file may carry it.
 */
#include "leiautesped.h"

#include <QDate>
#include <algorithm>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace nvx::fiscal_export::sped::teste {

namespace {

// campos counts the register's own name too: |0190|UN|UNIDADE| has three. nivel is also the
// register's place in the stack of open registers, its parent standing one place before it.
struct RegistroLeiaute {
    int nivel;
    const char* pai;
    int campos;
};

// The registers this file may carry, with their level, parent and field count (those
// whose count depends on the version or on CONTMATIC G5 are adjusted below).
const QHash<QString, RegistroLeiaute>& tabela()
{
    // Built on the first call and kept. A register absent from it is reported as unknown and
    // skipped by the rest of the loop.
    static const QHash<QString, RegistroLeiaute> t{
        {"0000", {0, "", 15}},    {"0001", {1, "0000", 2}}, {"0005", {2, "0001", 10}}, {"0100", {2, "0001", 14}},
        {"0150", {2, "0001", 13}}, {"0190", {2, "0001", 3}}, {"0200", {2, "0001", 13}}, {"0990", {1, "0000", 2}},
        {"B001", {1, "0000", 2}}, {"B990", {1, "0000", 2}}, {"C001", {1, "0000", 2}}, {"C100", {2, "C001", 29}},
        {"C116", {3, "C100", 6}}, {"C170", {3, "C100", 38}}, {"C190", {3, "C100", 12}}, {"C300", {2, "C001", 11}},
        {"C310", {3, "C300", 2}}, {"C320", {3, "C300", 9}}, {"C321", {4, "C320", 10}}, {"C350", {2, "C001", 12}},
        {"C370", {3, "C350", 7}}, {"C390", {3, "C350", 9}}, {"C400", {2, "C001", 5}}, {"C405", {3, "C400", 7}},
        {"C420", {4, "C405", 5}}, {"C425", {5, "C420", 7}}, {"C460", {4, "C405", 10}}, {"C470", {5, "C460", 11}},
        {"C490", {4, "C405", 8}}, {"C800", {2, "C001", 17}}, {"C850", {3, "C800", 8}}, {"C990", {1, "0000", 2}},
        {"D001", {1, "0000", 2}}, {"D990", {1, "0000", 2}}, {"E001", {1, "0000", 2}}, {"E100", {2, "E001", 3}},
        {"E110", {3, "E100", 15}}, {"E116", {4, "E110", 10}}, {"E200", {2, "E001", 4}}, {"E210", {3, "E200", 15}},
        {"E250", {4, "E210", 10}}, {"E990", {1, "0000", 2}},
        {"G001", {1, "0000", 2}}, {"G990", {1, "0000", 2}}, {"H001", {1, "0000", 2}}, {"H005", {2, "H001", 4}},
        {"H010", {3, "H005", 11}}, {"H990", {1, "0000", 2}},
        {"K001", {1, "0000", 2}}, {"K100", {2, "K001", 3}}, {"K200", {3, "K100", 6}}, {"K990", {1, "0000", 2}},
        {"1001", {1, "0000", 2}}, {"1010", {2, "1001", 14}},
        {"1990", {1, "0000", 2}}, {"9001", {1, "0000", 2}}, {"9900", {2, "9001", 3}}, {"9990", {1, "0000", 2}},
        {"9999", {0, "", 2}},
    };
    return t;
}

// The register must be known to the table; for an unknown one the answer would be 0.
int camposEsperados(const QString& reg, const QString& versao, bool contmatic)
{
    int n = tabela().value(reg).campos;
    if (reg == QLatin1String("0200")) {
        // The versions are compared as text, which orders them rightly while all have three
        // digits: "010" is below "011". A 0200 of version "010" has 12 fields, or 34 with the 22
        // of CONTMATIC G5.
        n = versao < QLatin1String("011") ? 12 : 13;
        if (contmatic)
            n += 22;
    }
    if (reg == QLatin1String("C100") && contmatic)
        n += 2;
    if (reg == QLatin1String("C170")) {
        // From "013" on a C170 has 38 fields, and 58 for CONTMATIC G5, whose 20 are added to
        // either base.
        n = versao < QLatin1String("013") ? 37 : 38;
        if (contmatic)
            n += 20;
    }
    return n;
}

// Date and amount fields checked by their form: register, field number (from 1), kind.
struct CampoForma {
    // campo counts the register as field 1, so its value stands at index campo - 1 of the split
    // line. Besides the two kinds named below, '3' marks a quantity with three decimals.
    const char* reg;
    int campo;
    char tipo; // 'd' date, '2' two decimals
};
const CampoForma kFormas[] = {{"0000", 4, 'd'}, {"0000", 5, 'd'}, {"C100", 10, 'd'}, {"C100", 11, 'd'},
                              {"C100", 12, '2'}, {"C100", 16, '2'}, {"C190", 5, '2'}, {"C190", 7, '2'},
                              {"E100", 2, 'd'}, {"E100", 3, 'd'}, {"E110", 2, '2'}, {"E110", 6, '2'},
                              {"E110", 10, '2'}, {"E110", 11, '2'}, {"E110", 13, '2'}, {"E110", 14, '2'},
                              {"E116", 3, '2'}, {"E116", 4, 'd'}, {"E210", 13, '2'}, {"E250", 3, '2'},
                              {"E250", 4, 'd'}, {"H005", 2, 'd'}, {"H005", 3, '2'}, {"H010", 4, '3'},
                              {"H010", 6, '2'}, {"K100", 2, 'd'}, {"K200", 2, 'd'}, {"K200", 4, '3'},
                              {"C300", 7, 'd'}, {"C300", 8, '2'}, {"C320", 7, '2'}, {"C321", 3, '3'},
                              {"C350", 5, 'd'}, {"C370", 4, '3'}, {"C390", 7, '2'}, {"C405", 2, 'd'},
                              {"C405", 6, '2'}, {"C405", 7, '2'}, {"C460", 5, 'd'}, {"C460", 6, '2'},
                              {"C470", 3, '3'}, {"C490", 7, '2'}, {"C800", 5, 'd'}, {"C800", 6, '2'},
                              {"C850", 7, '2'}};

// The item and unit fields of the registers that name a product (0-based).
struct CampoItem {
    const char* reg;
    int item, unidade;
};
// These are indexes into the split line, unlike the field numbers of kFormas: in H010 the item is
// at 1 and the unit at 2. The -1 of K200 says it carries no unit. C170 is not listed because the
// loop checks it apart.
const CampoItem kItens[] = {{"C321", 1, 3}, {"C370", 2, 4}, {"C425", 1, 3}, {"C470", 1, 4}, {"H010", 1, 2}, {"K200", 2, -1}};

// An amount of the file as a number of cents.
qint64 centavos(const QString& v)
{
    // The rounding matters because the product may fall just short: 0,29 becomes 0.29, which times
    // 100 gives 28.999..., and cutting that would lose a cent. Empty or unreadable text counts as
    // 0.
    return qRound64(QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100);
}

} // namespace

QList<QStringList> linhasSPED(const QByteArray& arquivo)
{
    QList<QStringList> linhas;
    for (const QByteArray& l : arquivo.split('\n')) {
        if (l.isEmpty())
            continue;
        // |0190|UN|UNIDADE| loses its outer bars before the split and gives three fields. Left in
        // place, the bars would add an empty field at each end and shift every index used below.
        QString t = QString::fromLatin1(l);
        t.chop(t.endsWith(QLatin1Char('\r')) ? 1 : 0);
        linhas << t.mid(1, t.size() - 2).split(QLatin1Char('|'));
    }
    return linhas;
}

QStringList VerificaLeiauteSPED(const QByteArray& arquivo, bool contmatic)
{
    QStringList f;
    if (!arquivo.endsWith("\r\n"))
        f << "o arquivo não termina em CR LF";
    const QList<QByteArray> brutas = arquivo.split('\n');
    for (int i = 0; i < brutas.size(); ++i) {
        const QByteArray& l = brutas[i];
        if (l.isEmpty())
            continue;
        // Checked on the raw bytes, since linhasSPED drops the first and last character of a line
        // without looking at them.
        if (!l.endsWith('\r') || !l.startsWith('|') || !l.endsWith("|\r"))
            f << QStringLiteral("linha %1 fora do formato |...|").arg(i + 1);
    }
    const QList<QStringList> linhas = linhasSPED(arquivo);
    // Without a leading 0000 there is no version to choose the field counts by, so the check ends
    // here.
    if (linhas.isEmpty() || linhas.first().first() != QLatin1String("0000"))
        return f << "o arquivo não começa por 0000";
    const QString versao = linhas.first().value(1);

    QHash<QString, int> porReg;
    QHash<QChar, int> porBloco;
    QHash<QString, int> declarados;
    QSet<QString> participantes, itens, unidades;
    // Holds the open registers, one for each level: inside a C170 it is 0000, C001, C100, C170.
    QStringList pilha;
    QString blocos;
    int numero = 0;
    // The index in linhas of the C100 whose C190 values are being summed in oprDoc, or -1 when
    // there is none. The sums here are in cents.
    int docAberto = -1;
    qint64 oprDoc = 0;
    qint64 debitos = 0, creditos = 0, aRecolher = 0, obrigacoes = 0, inventario = 0, itensInventario = 0;
    QList<int> stARecolher;
    for (const QStringList& l : linhas) {
        ++numero;
        const QString reg = l.first();
        if (!tabela().contains(reg)) {
            f << QStringLiteral("linha %1: registro %2 desconhecido").arg(numero).arg(reg);
            continue;
        }
        const RegistroLeiaute r = tabela().value(reg);
        // The hierarchy: the parent is the register open one level up.
        if (r.nivel > 0 && (pilha.size() < r.nivel || pilha[r.nivel - 1] != QLatin1String(r.pai)))
            f << QStringLiteral("linha %1: %2 fora de %3").arg(numero).arg(reg, QLatin1String(r.pai));
        // A register closes those of its own level and deeper. A C190 after a C170 finds C100 at
        // place 2, drops the C170 and takes place 3 itself.
        while (pilha.size() > r.nivel)
            pilha.removeLast();
        pilha << reg;
        const int esperados = camposEsperados(reg, versao, contmatic);
        if (l.size() != esperados)
            f << QStringLiteral("linha %1: %2 com %3 campos, esperados %4").arg(numero).arg(reg).arg(l.size()).arg(esperados);
        for (const CampoForma& c : kFormas) {
            // An empty field passes: the table tells only what form a value has, not that there
            // must be one.
            if (reg != QLatin1String(c.reg) || l.value(c.campo - 1).isEmpty())
                continue;
            const QString v = l.value(c.campo - 1);
            // isValid also rejects impossible days such as a 31st of February. A minus sign is
            // accepted in amounts but not in quantities with three decimals.
            const bool bom = c.tipo == 'd'   ? QDate::fromString(v, QStringLiteral("ddMMyyyy")).isValid()
                             : c.tipo == '3' ? QRegularExpression(QStringLiteral("^\\d+,\\d{3}$")).match(v).hasMatch()
                                             : QRegularExpression(QStringLiteral("^-?\\d+,\\d{2}$")).match(v).hasMatch();
            if (!bom)
                f << QStringLiteral("linha %1: %2 campo %3 \"%4\" malformado").arg(numero).arg(reg).arg(c.campo).arg(v);
        }
        const QChar bloco = reg.at(0);
        // A letter is added at each change of block, so a block interrupted by another appears
        // twice, as in "0CDC9", and fails the order check at the end.
        if (!blocos.endsWith(bloco))
            blocos += bloco;
        // 9999 closes the file, not block 9, so it is left out of the block's count; the check of
        // 9990 adds it back.
        if (reg != QLatin1String("9999"))
            ++porBloco[bloco];
        ++porReg[reg];
        if (reg == QLatin1String("0150"))
            participantes << l.value(1);
        // The codes are collected as the lines pass, so a 0190 has to come before the 0200 that
        // names its unit, and a 0200 before the registers that use its item.
        if (reg == QLatin1String("0200")) {
            itens << l.value(1);
            if (!unidades.contains(l.value(5)))
                f << QStringLiteral("linha %1: unidade %2 sem 0190").arg(numero).arg(l.value(5));
        }
        if (reg == QLatin1String("0190"))
            unidades << l.value(1);
        if (reg == QLatin1String("C100") && !l.value(3).isEmpty() && !participantes.contains(l.value(3)))
            f << QStringLiteral("linha %1: participante %2 sem 0150").arg(numero).arg(l.value(3));
        // The ICMS of the output and input documents, the sums E110 must carry.
        if (reg == QLatin1String("C190")) {
            const QString cfop = l.value(2);
            const QChar ini = cfop.isEmpty() ? QChar() : cfop.at(0);
            // First digits 5, 6 and 7 are debits and the rest credits, but two codes change sides:
            // 1605 counts as a debit and 5605 as a credit. An empty CFOP falls to the credits.
            if ((QStringLiteral("567").contains(ini) || cfop == QLatin1String("1605")) && cfop != QLatin1String("5605"))
                debitos += centavos(l.value(6));
            else
                creditos += centavos(l.value(6));
        }
        // A C100's VL_DOC is the sum of its C190's VL_OPR.
        if ((reg == QLatin1String("C100") || !reg.startsWith(QLatin1String("C1"))) && docAberto >= 0) {
            // A document ends at the next C100 or at a register outside C1, so C170 and C190 keep
            // it open. The comparison has to stand before the lines that open the next document
            // and reset oprDoc. A C100 of 150,00 agrees with C190 values of 100,00 and 50,00,
            // together 15000 cents.
            if (centavos(linhas[docAberto].value(11)) != oprDoc)
                f << QStringLiteral("linha %1: C100 de %2, os C190 somam %3 centavos")
                         .arg(docAberto + 1).arg(linhas[docAberto].value(11)).arg(oprDoc);
            docAberto = -1;
        }
        // A C100 without VL_DOC opens no document, and its C190 values are not compared with
        // anything.
        if (reg == QLatin1String("C100") && !l.value(11).isEmpty()) {
            docAberto = numero - 1;
            oprDoc = 0;
        }
        if (reg == QLatin1String("C190"))
            oprDoc += centavos(l.value(4));
        // C320, C390, C490 and C850 are output documents: their ICMS is a debit.
        for (const char* saida : {"C320", "C390", "C490", "C850"})
            if (reg == QLatin1String(saida))
                debitos += centavos(l.value(6));
        for (const CampoItem& c : kItens) {
            if (reg != QLatin1String(c.reg))
                continue;
            if (!itens.contains(l.value(c.item)))
                f << QStringLiteral("linha %1: item %2 sem 0200").arg(numero).arg(l.value(c.item));
            if (c.unidade >= 0 && !unidades.contains(l.value(c.unidade)))
                f << QStringLiteral("linha %1: unidade %2 sem 0190").arg(numero).arg(l.value(c.unidade));
        }
        if (reg == QLatin1String("E110")) {
            // The sums hold only what has been read so far, so this relies on the documents of
            // block C standing before block E.
            if (centavos(l.value(1)) != debitos || centavos(l.value(5)) != creditos)
                f << QStringLiteral("E110: débitos %1 e créditos %2, os documentos somam %3 e %4")
                         .arg(l.value(1), l.value(5)).arg(debitos).arg(creditos);
            aRecolher = centavos(l.value(12));
            // With debits of 500,00, credits of 300,00 and 50,00 at index 9, saldo is 15000:
            // indexes 10 and 12 must say 150,00 and index 13 zero. With 250,00 at index 9 it is
            // -5000: the first two must be zero and index 13 must say 50,00.
            const qint64 saldo = debitos - creditos - centavos(l.value(9));
            if (centavos(l.value(10)) != std::max<qint64>(saldo, 0) || aRecolher != centavos(l.value(10))
                || centavos(l.value(13)) != std::max<qint64>(-saldo, 0))
                f << QStringLiteral("E110: saldo apurado, a recolher e credor fora das fórmulas");
        }
        if (reg == QLatin1String("E116"))
            obrigacoes += centavos(l.value(2));
        // The line waits in the list until an E250 takes the latest one off; what is left after
        // the loop had ST due and no E250.
        if (reg == QLatin1String("E210") && centavos(l.value(12)) > 0)
            stARecolher << numero;
        if (reg == QLatin1String("E250") && !stARecolher.isEmpty())
            stARecolher.removeLast();
        if (reg == QLatin1String("H005")) {
            inventario = centavos(l.value(2));
            itensInventario = 0;
        }
        if (reg == QLatin1String("H010"))
            itensInventario += centavos(l.value(5));
        // A block H without an inventory passes, as both sums are still 0.
        if (reg == QLatin1String("H990") && inventario != itensInventario)
            f << QStringLiteral("H005 de %1 centavos, os H010 somam %2").arg(inventario).arg(itensInventario);
        if (reg == QLatin1String("K200") && !l.value(5).isEmpty() && !participantes.contains(l.value(5)))
            f << QStringLiteral("linha %1: participante %2 sem 0150").arg(numero).arg(l.value(5));
        if (reg == QLatin1String("C170")) {
            if (!itens.contains(l.value(2)))
                f << QStringLiteral("linha %1: item %2 sem 0200").arg(numero).arg(l.value(2));
            if (!unidades.contains(l.value(5)))
                f << QStringLiteral("linha %1: unidade %2 sem 0190").arg(numero).arg(l.value(5));
        }
        // The counter already includes this line, so 1 means the first of its block. 0001 is
        // exempt because 0000 stands before it in block 0.
        if (reg.endsWith(QLatin1String("001")) && reg != QLatin1String("0001") && porBloco[bloco] != 1)
            f << QStringLiteral("%1 não abre o bloco").arg(reg);
        // The closing line counts itself and, in block 0, the 0000 as well. 9990 follows another
        // rule and is checked after the loop.
        if (reg.endsWith(QLatin1String("990")) && reg != QLatin1String("9990") && l.value(1).toInt() != porBloco[bloco])
            f << QStringLiteral("%1 diz %2 linhas, o bloco tem %3").arg(reg, l.value(1)).arg(porBloco[bloco]);
        if (reg == QLatin1String("9900")) {
            if (declarados.contains(l.value(1)))
                f << QStringLiteral("9900 de %1 repetido").arg(l.value(1));
            // A repeated declaration is reported above, and its count replaces the earlier one.
            declarados.insert(l.value(1), l.value(2).toInt());
        }
    }
    // Compared only now because the amount due may be split over several E116 lines. A file with
    // neither E110 nor E116 has 0 on both sides.
    if (obrigacoes != aRecolher)
        f << QStringLiteral("E116 somam %1 centavos, E110 manda recolher %2").arg(obrigacoes).arg(aRecolher);
    for (const int linha : stARecolher)
        f << QStringLiteral("linha %1: E210 com ICMS-ST a recolher sem E250").arg(linha);
    const QString ordem = QStringLiteral("0BCDEGHK19");
    // Only the blocks present are expected, so a file without block B passes, while a wrong order
    // or a block met twice does not.
    QString esperada;
    for (const QChar b : ordem)
        if (blocos.contains(b))
            esperada += b;
    if (blocos != esperada || !blocos.startsWith(QLatin1Char('0')) || !blocos.endsWith(QLatin1Char('9')))
        f << QStringLiteral("blocos fora de ordem: %1").arg(blocos);
    for (const QChar b : blocos) {
        const QString abre = b == QLatin1Char('0') ? QStringLiteral("0001") : QString(b) + QStringLiteral("001");
        if (porReg.value(abre) != 1 || porReg.value(QString(b) + (b == QLatin1Char('9') ? "990" : "990")) != 1)
            f << QStringLiteral("bloco %1 sem abertura ou encerramento").arg(b);
    }
    // 9999 counts itself and also the lines whose register was reported as unknown, since linhas
    // holds them all.
    if (linhas.last().first() != QLatin1String("9999") || linhas.last().value(1).toInt() != linhas.size())
        f << QStringLiteral("9999 não fecha o arquivo com %1 linhas").arg(linhas.size());
    // A block of 9001, thirty 9900 and the 9990 has 32 lines, and its 9990 must say 33 because it
    // includes the 9999.
    const int linhas9 = porBloco.value(QLatin1Char('9'));
    for (const QStringList& l : linhas)
        if (l.first() == QLatin1String("9990") && l.value(1).toInt() != linhas9 + 1)
            f << QStringLiteral("9990 diz %1, o bloco 9 tem %2").arg(l.value(1)).arg(linhas9 + 1);
    // The -1 stands for a register without a 9900 and cannot equal a real count. The registers of
    // block 9 need a 9900 too, the 9900 itself among them. The loop after this one looks the other
    // way, for declared registers that did not come.
    for (auto it = porReg.cbegin(); it != porReg.cend(); ++it)
        if (declarados.value(it.key(), -1) != it.value())
            f << QStringLiteral("9900 de %1: %2, o arquivo tem %3").arg(it.key()).arg(declarados.value(it.key(), -1)).arg(it.value());
    for (auto it = declarados.cbegin(); it != declarados.cend(); ++it)
        if (!porReg.contains(it.key()))
            f << QStringLiteral("9900 de %1, que o arquivo não tem").arg(it.key());
    return f;
}

} // namespace nvx::fiscal_export::sped::teste
