/*
 * Measures an exported file against tables of fixed-width fields and answers with one text per
 * problem. A line's first three characters choose its expected length, the records it may follow
 * and its field table; confere then walks that table over the line and stops at the first field
 * that fails. A 002 that passes gets a second look, since positions 467 to 759 have two permitted
 * shapes. The tables must run in position order without gaps or overlaps, and confere reports the
 * table itself when one does not.
 */
#include "leiautealterdata.h"

#include <QMap>
#include <QRegularExpression>
#include <vector>

namespace nvx::fiscal_export::contabil::teste {

namespace {

// Forms: K a constant, Z digits (right-aligned, zeros), A an amount (digits), D a date
// ddmmyy or blanks, X any text, B blanks, 0 zeros, C a code that may be blank.
struct Campo {
    // Positions count from 1, as in the layout; confere subtracts 1 for mid().
    int pos, largura;
    char forma;
    // Read for form K alone, whose entries must give it.
    const char* constante = nullptr;
};

// The last field starts at 515 and is 14 wide, so the table ends at 528, the length in kTamanhos.
// A changed width moves the positions after it and that length too.
const std::vector<Campo> k001 = {
    {1, 3, 'K', "001"}, {4, 5, 'Z'}, {9, 5, 'X'}, {14, 5, 'X'}, {19, 19, 'X'}, {38, 6, 'D'}, {44, 6, 'D'}, {50, 1, 'X'},
    {51, 6, 'Z'}, {57, 1, 'X'}, {58, 4, 'Z'}, {62, 3, 'Z'}, {65, 16, 'X'}, {81, 64, 'B'}, {145, 44, 'X'}, {189, 15, 'Z'},
    {204, 100, 'X'}, {304, 1, 'X'}, {305, 1, 'B'}, {306, 52, 'X'}, {358, 2, 'Z'}, {360, 20, '0'}, {380, 20, 'B'},
    {400, 5, '0'}, {405, 2, 'X'}, {407, 1, 'K', "N"}, {408, 11, 'B'}, {419, 33, '0'}, {452, 9, 'X'}, {461, 20, 'B'},
    {481, 2, 'Z'}, {483, 14, '0'}, {497, 10, 'K', "  000S0000"}, {507, 8, 'B'}, {515, 14, '0'}};

// The 293 characters from 467 are free text here because their content depends on the document;
// ConfereAlterdata checks them apart with kPDV and kPDVNota.
const std::vector<Campo> k002 = {
    {1, 3, 'K', "002"}, {4, 14, 'A'}, {18, 14, 'A'}, {32, 6, 'Z'}, {38, 14, 'A'}, {52, 14, 'A'}, {66, 14, 'A'},
    {80, 14, '0'}, {94, 14, 'A'}, {108, 14, 'A'}, {122, 6, '0'}, {128, 14, 'A'}, {142, 6, 'Z'}, {148, 14, 'A'},
    {162, 56, '0'}, {218, 14, 'A'}, {232, 14, 'A'}, {246, 1, 'B'}, {247, 78, '0'}, {325, 14, '0'}, {339, 14, '0'},
    {353, 28, '0'}, {381, 14, 'A'}, {395, 14, 'A'}, {409, 56, '0'}, {465, 2, 'K', "00"}, {467, 293, 'X'},
    {760, 40, 'B'}, {800, 3, 'B'}, {803, 47, '0'}, {850, 91, 'B'}, {941, 42, '0'}, {983, 70, '0'}, {1053, 32, 'B'}};

// The point-of-sale block of a coupon's 002, and an invoice's constants there.
const std::vector<Campo> kPDV = {{467, 6, 'Z'}, {473, 3, 'X'}, {476, 30, 'X'}, {506, 6, 'Z'}, {512, 14, 'A'},
                                 {526, 14, 'A'}, {540, 14, 'A'}, {554, 6, 'Z'}, {560, 2, 'K', "00"}, {562, 2, 'Z'},
                                 {564, 42, '0'}, {606, 14, 'A'}, {620, 28, '0'}, {648, 14, 'A'}, {662, 14, 'A'},
                                 {676, 84, '0'}};
// Ends where kPDV ends (564 + 196 - 1 = 759), so both can be tried on one cut of the line.
const std::vector<Campo> kPDVNota = {{467, 6, '0'}, {473, 33, 'B'}, {506, 58, '0'}, {564, 196, '0'}};

const std::vector<Campo> k003 = {
    {1, 3, 'K', "003"}, {4, 16, 'X'}, {20, 40, 'X'}, {60, 40, 'X'}, {100, 15, 'X'}, {115, 15, 'X'}, {130, 8, 'Z'},
    {138, 2, 'X'}, {140, 12, 'X'}, {152, 14, 'Z'}, {166, 16, 'X'}, {182, 10, 'B'}, {192, 5, 'Z'}, {197, 14, '0'},
    {211, 7, 'Z'}};

const std::vector<Campo> k009 = {{1, 3, 'K', "009"}, {4, 250, 'X'}};

// 477 is digits and not zeros because a coupon writes its number in the first six. 784 is free
// text because a coupon's item puts N or S there where an invoice's has blanks.
const std::vector<Campo> k010 = {
    {1, 3, 'K', "010"}, {4, 20, 'X'}, {24, 9, '0'}, {33, 53, 'X'}, {86, 20, 'B'}, {106, 14, 'X'}, {120, 14, 'X'},
    {134, 2, 'K', "00"}, {136, 3, 'X'}, {139, 30, 'X'}, {169, 3, 'X'}, {172, 30, 'X'},
    {202, 18, 'K', "000000000001000000"}, {220, 2, 'X'}, {222, 100, 'X'}, {322, 13, 'Z'}, {335, 14, 'A'}, {349, 14, 'A'},
    {363, 3, 'Z'}, {366, 2, 'Z'}, {368, 2, 'Z'}, {370, 2, 'Z'}, {372, 7, 'B'}, {379, 12, '0'}, {391, 14, 'A'},
    {405, 14, 'A'}, {419, 5, 'Z'}, {424, 5, 'Z'}, {429, 14, 'A'}, {443, 1, 'K', "N"}, {444, 14, 'A'}, {458, 14, 'A'},
    {472, 5, 'Z'}, {477, 39, 'Z'}, {516, 3, 'K', "SN2"}, {519, 33, 'B'}, {552, 14, 'A'}, {566, 14, 'A'},
    {580, 120, '0'}, {700, 65, 'B'}, {765, 19, '0'}, {784, 38, 'X'}, {822, 14, 'A'}, {836, 12, 'B'}};

// The length needs its own check: confere does not see characters after the last field, and a
// digit field cut short still matches its pattern.
const QMap<QString, int> kTamanhos = {{"001", 528}, {"002", 1084}, {"003", 217}, {"009", 253}, {"010", 847}};

// Returns the first problem found, or an empty text when the fields pass.
QString confere(const QString& linha, const std::vector<Campo>& campos)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    // Six blanks stand for a date not given. The pattern looks at the shape, not at the calendar.
    static const QRegularExpression data(QStringLiteral("^([0-3][0-9][01][0-9][0-9]{2}| {6})$"));
    int esperada = 1;
    for (const Campo& c : campos) {
        // After {1, 3} the next field must start at 4. A slip in a table is thus reported as the
        // table's own and not blamed on the line.
        if (c.pos != esperada)
            return QStringLiteral("tabela do teste: posição %1").arg(c.pos);
        esperada = c.pos + c.largura;
        const QString v = linha.mid(c.pos - 1, c.largura);
        bool ok = true;
        switch (c.forma) {
        case 'K': ok = v == QString::fromLatin1(c.constante); break;
        case 'Z':
        // A blank field or a minus sign fails, as the pattern wants digits alone and at least one.
        case 'A': ok = digitos.match(v).hasMatch(); break;
        case 'D': ok = data.match(v).hasMatch(); break;
        case 'B': ok = v == QString(c.largura, QLatin1Char(' ')); break;
        case '0': ok = v == QString(c.largura, QLatin1Char('0')); break;
        default: break;
        }
        if (!ok)
            return QStringLiteral("%1 posição %2: '%3'").arg(linha.left(3)).arg(c.pos).arg(v);
    }
    return QString();
}

} // namespace

QStringList ConfereAlterdata(const QStringList& linhas)
{
    QStringList problemas;
    // Empty before the first line, which is why the list for 001 holds an empty text: a file may
    // open with a 001 and with no other record.
    QString anterior;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas.at(i);
        const QString tipo = l.left(3);
        // An unknown type has no table to check against. It also leaves anterior as it was, so the
        // next line is judged against the last known record.
        if (!kTamanhos.contains(tipo)) {
            problemas << QStringLiteral("linha %1: tipo %2").arg(i + 1).arg(tipo);
            continue;
        }
        // A wrong length does not stop the checks below, so one line can add a problem of length,
        // one of order and one of form.
        if (l.size() != kTamanhos.value(tipo))
            problemas << QStringLiteral("linha %1: %2 com %3 caracteres").arg(i + 1).arg(tipo).arg(l.size());
        // 001 begins a group; 002 follows 001, 003 follows 002, 009 follows 003, and the
        // items follow 003, 009 or another item.
        static const QMap<QString, QStringList> antes = {{"001", {"", "002", "003", "009", "010", "001"}},
                                                         {"002", {"001"}}, {"003", {"002"}}, {"009", {"003"}},
                                                         {"010", {"003", "009", "010"}}};
        if (!antes.value(tipo).contains(anterior))
            problemas << QStringLiteral("linha %1: %2 depois de %3").arg(i + 1).arg(tipo, anterior);
        anterior = tipo;
        const std::vector<Campo>& campos = tipo == "001" ? k001 : tipo == "002" ? k002 : tipo == "003" ? k003
                                                                                 : tipo == "009" ? k009 : k010;
        QString p = confere(l, campos);
        if (p.isEmpty() && tipo == "002") {
            // The point-of-sale block is either a coupon's or an invoice's constants.
            std::vector<Campo> pdv = {{1, 466, 'X'}};
            // The filler over 1 to 466 meets confere's rule that a table starts at 1; the block's
            // own fields go on from 467.
            pdv.insert(pdv.end(), kPDV.begin(), kPDV.end());
            std::vector<Campo> nota = {{1, 466, 'X'}};
            nota.insert(nota.end(), kPDVNota.begin(), kPDVNota.end());
            const QString bloco = l.left(759);
            // One shape passing is enough.
            if (!confere(bloco, pdv).isEmpty() && !confere(bloco, nota).isEmpty())
                p = QStringLiteral("002: bloco do ponto de venda");
        }
        if (!p.isEmpty())
            problemas << QStringLiteral("linha %1: %2").arg(i + 1).arg(p);
    }
    return problemas;
}

} // namespace nvx::fiscal_export::contabil::teste
