/*
 * Describes the lines of the catalogue exchange file as tables of fields and uses the same tables
 * to write and read them. A line is a letter in column 1 followed by fields that touch one
 * another. Writing appends the fields in table order, so the positions come out right only if each
 * field fills its width. Reading cuts a field out by its position and refuses numbers that are not
 * in their full form. Writing does not stop at a number that does not fit; it reports this through
 * cabe and leaves the decision to the caller.
 */
#include "exchange/catalog_data/dadoscatalogo.h"
#include "core/bib/bib_pastas.h"
#include "platform/base/digitos.h"
#include "platform/base/programfolder.h"
#include <QDate>
#include <QDir>
#include <algorithm>
#include <cmath>

namespace nvx::exchange::catalog_data {

namespace {

using F = FormaCampo;

// Positions count from 1 and include the letter, so the first field starts at 2. Each position is
// the previous one plus its width: 2 + 6 = 8, 8 + 6 = 14, and 14 + 8 - 1 gives the line length 21.
const std::vector<CampoCatalogo> kCamposCabecalho = {
    {"NUMERO", 2, 6, F::Int6}, {"QTDE", 8, 6, F::Int6}, {"DATA", 14, 8, F::Data}};

// FJ comes last because a Livre field is neither cut nor padded; the line is 646 long without it
// and 647 with one character.
const std::vector<CampoCatalogo> kCamposFornecedor = {
    {"CODIGO", 2, 6, F::Texto},       {"SHORTN", 8, 6, F::Texto},     {"NOME", 14, 70, F::Texto},
    {"ENDERECO", 84, 70, F::Texto},   {"CIDADE", 154, 50, F::Texto},  {"ESTADO", 204, 2, F::Texto},
    {"CEP", 206, 9, F::Texto},        {"TELCOM", 215, 20, F::Texto},  {"FAX", 235, 20, F::Texto},
    {"CONTATO", 255, 50, F::Texto},   {"EMAIL", 305, 60, F::Texto},   {"CGC", 365, 18, F::Texto},
    {"DESCN", 383, 6, F::Dec3_2},     {"DESCI", 389, 6, F::Dec3_2},   {"FATMIN", 395, 7, F::Dec4_2},
    {"INSCR", 402, 18, F::Texto},     {"RAZSOCIAL", 420, 70, F::Texto}, {"DDD", 490, 10, F::Texto},
    {"NUM", 500, 10, F::Texto},       {"COMPLEMENTO", 510, 20, F::Texto}, {"CODMUN", 530, 7, F::Texto},
    {"EMAILNFE", 537, 60, F::Texto},  {"BAIRRO", 597, 50, F::Texto},  {"FJ", 647, 1, F::Livre}};

// Narrower texts from NOME on (50 instead of 70) move the later positions, so a line of this
// layout cannot be read with the current table.
const std::vector<CampoCatalogo> kCamposFornecedorAnterior = {
    {"CODIGO", 2, 6, F::Texto},     {"SHORTN", 8, 6, F::Texto},     {"NOME", 14, 50, F::Texto},
    {"ENDERECO", 64, 50, F::Texto}, {"CIDADE", 114, 20, F::Texto},  {"ESTADO", 134, 2, F::Texto},
    {"CEP", 136, 9, F::Texto},      {"TELCOM", 145, 20, F::Texto},  {"FAX", 165, 20, F::Texto},
    {"CONTATO", 185, 50, F::Texto}, {"EMAIL", 235, 50, F::Texto},   {"CGC", 285, 18, F::Texto},
    {"DESCN", 303, 6, F::Dec3_2},   {"DESCI", 309, 6, F::Dec3_2},   {"FATMIN", 315, 7, F::Dec4_2},
    {"INSCR", 322, 18, F::Texto},   {"RAZSOCIAL", 340, 50, F::Texto}, {"DDD", 390, 10, F::Texto}};

const std::vector<CampoCatalogo> kCamposTipo = {
    {"CODIGO", 2, 3, F::Texto},    {"NOME", 5, 50, F::Texto},     {"CLASSFISC", 55, 10, F::Texto},
    {"UN", 65, 3, F::Texto},       {"ORIGEM", 68, 1, F::Texto},   {"CSTNAC", 69, 2, F::Texto},
    {"CSOSN", 71, 3, F::Texto},    {"CSTIPIS", 74, 2, F::Texto},  {"CSTIPIE", 76, 2, F::Texto},
    {"CSTPIS", 78, 2, F::Texto},   {"CSTCOFINS", 80, 2, F::Texto}, {"MARGEM", 82, 6, F::Dec3_2},
    {"ICMS", 88, 6, F::Dec3_2},    {"ST", 94, 6, F::Dec3_2},      {"REDICMS", 100, 6, F::Dec3_2},
    {"IPI", 106, 6, F::Dec3_2},    {"PIS", 112, 6, F::Dec3_2},    {"COFINS", 118, 6, F::Dec3_2},
    {"IBPT", 124, 6, F::Dec3_2},   {"CSTPISE", 130, 2, F::Texto}, {"CSTCOFINSE", 132, 2, F::Texto}};

// The shorter product lines are prefixes of this table: the first 28 fields, up to FLAGDADOS, end
// at 221, and the first 30, up to AUTOR, end at 322. Inserting a field in the middle would break
// both. STATDT is Texto, so its date is not checked here.
const std::vector<CampoCatalogo> kCamposProduto = {
    {"NBOOK", 2, 6, F::Texto},      {"PUBLISHER", 8, 6, F::Texto},  {"ISBN1", 14, 13, F::Texto},
    {"AUTHOR", 27, 20, F::Texto},   {"TITLE", 47, 75, F::Texto},    {"EDITION", 122, 4, F::Texto},
    {"VOLUME", 126, 6, F::Texto},   {"BINDING", 132, 1, F::Texto},  {"SUBJ1", 133, 3, F::Texto},
    {"STATCD", 136, 1, F::Texto},   {"STATDT", 137, 8, F::Texto},   {"LIST", 145, 8, F::Dec5_2},
    {"TPPROD", 153, 3, F::Texto},   {"ANO", 156, 4, F::Texto},      {"DI", 160, 1, F::Texto},
    {"SUPPLIER", 161, 6, F::Texto}, {"QTPAG", 167, 4, F::Int4},     {"NSUPPL", 171, 10, F::Texto},
    {"SELLPR", 181, 8, F::Dec5_2},  {"DISC", 189, 6, F::Dec3_2},    {"MOEDA", 195, 3, F::Texto},
    {"PESO", 198, 5, F::Int5},      {"FORMATO", 203, 10, F::Texto}, {"SUBJ2", 213, 3, F::Texto},
    {"SUBJ3", 216, 3, F::Texto},    {"ATIVO", 219, 1, F::Texto},    {"FLAGPR", 220, 1, F::Texto},
    {"FLAGDADOS", 221, 1, F::Texto}, {"CST", 222, 1, F::Texto},     {"AUTOR", 223, 100, F::Texto},
    {"DESCRICAO", 323, 140, F::Texto}};

// Integer digits of each number form.
int digitosInteiros(FormaCampo f)
{
    // The result is also the index into kPotencias, whose entry is the first whole number too
    // large for the form.
    switch (f) {
    case F::Dec3_2: return 3;
    case F::Dec4_2: return 4;
    case F::Dec5_2: return 5;
    case F::Int4: return 4;
    case F::Int5: return 5;
    case F::Int6: return 6;
    default: return 0;
    }
}

bool formaDecimal(FormaCampo f)
{
    return f == F::Dec3_2 || f == F::Dec4_2 || f == F::Dec5_2;
}

// Only ASCII digits pass. toLongLong alone would also take a sign or surrounding blanks, such as
// +12.
bool soDigitos(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

const std::vector<CampoCatalogo>& CamposRegistro(RegistroCatalogo r)
{
    switch (r) {
    case RegistroCatalogo::Cabecalho: return kCamposCabecalho;
    case RegistroCatalogo::Fornecedor: return kCamposFornecedor;
    case RegistroCatalogo::FornecedorAnterior: return kCamposFornecedorAnterior;
    case RegistroCatalogo::TipoProduto: return kCamposTipo;
    case RegistroCatalogo::Produto: break;
    }
    return kCamposProduto;
}

namespace {

// The powers of ten up to the widest number field.
constexpr qint64 kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// A number field appended at once: `inteiros` digits of `inteira` and, for a decimal
// form, the comma and two digits of `centavos`.
void acrescentaNumero(QString& linha, qint64 inteira, int inteiros, qint64 centavos, bool decimal)
{
    // Filled from the end backwards: cents, comma, then the whole part, so 12.50 in Dec3_2 becomes
    // 012,50. The buffer is wider than any number form, leaving room for a number that does not
    // fit.
    char campo[48];
    char* const fim = campo + sizeof campo;
    char* inicio = fim;
    if (decimal) {
        inicio = EscreveDigitos(quint64(centavos), inicio, 2);
        *--inicio = ',';
    }
    inicio = EscreveDigitos(quint64(inteira), inicio, inteiros);
    linha.append(QLatin1StringView(inicio, fim - inicio));
}

double numeroDoCampo(const QVariant& valor)
{
    // A missing value is written as zero.
    if (valor.isNull())
        return 0.0;
    if (valor.typeId() == QMetaType::Double)
        return *static_cast<const double*>(valor.constData());
    if (valor.typeId() == QMetaType::LongLong)
        return double(*static_cast<const qint64*>(valor.constData()));
    return valor.toDouble();
}

// The field written at the end of `linha`; false when a number does not fit its form.
bool acrescentaCampo(QString& linha, const CampoCatalogo& c, const QVariant& valor)
{
    const int inteiros = digitosInteiros(c.forma);
    if (c.forma == F::Texto) {
        qsizetype escritos = 0;
        if (!valor.isNull()) {
            const QString texto = valor.toString();
            // Text too long is cut without counting as a misfit. AB in a width of 6 gets four
            // blanks after it, and a null gives only blanks.
            escritos = std::min<qsizetype>(texto.size(), c.largura);
            linha.append(texto.constData(), escritos);
        }
        linha.resize(linha.size() + c.largura - escritos, QLatin1Char(' '));
        return true;
    }
    if (c.forma == F::Livre) {
        if (!valor.isNull())
            linha += valor.toString();
        return true;
    }
    if (c.forma == F::Data) {
        // Needs a valid date: an invalid one formats to no characters and leaves the line short.
        linha += valor.toDate().toString(QStringLiteral("dd/MM/yy"));
        return true;
    }
    const double v = numeroDoCampo(valor);
    if (formaDecimal(c.forma)) {
        // Rounded to cents before splitting, so both parts come from one integer. A negative value
        // is written without its sign and reported as not fitting. In Dec3_2, 999.99 gives 99999
        // and fits; 999.996 rounds to 100000 and does not.
        const qint64 centavos = std::llround(v * 100.0);
        const qint64 a = std::llabs(centavos);
        acrescentaNumero(linha, a / 100, inteiros, a % 100, true);
        return centavos >= 0 && centavos < kPotencias[inteiros] * 100;
    }
    const qint64 n = std::llround(v);
    acrescentaNumero(linha, std::llabs(n), inteiros, 0, false);
    return n >= 0 && n < kPotencias[inteiros];
}

} // namespace

QString FormataCampo(const CampoCatalogo& c, const QVariant& valor, bool* cabe)
{
    QString campo;
    const bool ok = acrescentaCampo(campo, c, valor);
    if (cabe)
        *cabe = ok;
    return campo;
}

QString MontaLinha(QChar letra, const std::vector<CampoCatalogo>& campos, const QVariantMap& valores, bool* cabe)
{
    QVariantList porCampo;
    porCampo.reserve(qsizetype(campos.size()));
    // Puts the values in table order. A name absent from valores gives an invalid variant, which a
    // text field writes as blanks and a number field as zero.
    for (const CampoCatalogo& c : campos)
        porCampo << valores.value(QString::fromLatin1(c.coluna));
    return MontaLinhaDeValores(letra, campos, porCampo, cabe);
}

QString MontaLinhaDeValores(QChar letra, const std::vector<CampoCatalogo>& campos, const QVariantList& valores, bool* cabe,
                            int quantos)
{
    // A negative quantos means the whole table, and one larger than the table is capped.
    const size_t n = quantos < 0 ? campos.size() : std::min(campos.size(), size_t(quantos));
    QString linha;
    if (n > 0)
        linha.reserve(campos[n - 1].posicao + campos[n - 1].largura);
    linha += letra;
    bool tudoCabe = true;
    // acrescentaCampo has to stand before the && operator: were tudoCabe tested first, one misfit
    // would skip the remaining fields and shorten the line. Values missing from the list count as
    // null.
    for (size_t i = 0; i < n; ++i)
        tudoCabe = acrescentaCampo(linha, campos[i], qsizetype(i) < valores.size() ? valores.at(qsizetype(i)) : QVariant())
            && tudoCabe;
    if (cabe)
        *cabe = tudoCabe;
    return linha;
}

int PosicaoCampo(const std::vector<CampoCatalogo>& campos, const char* coluna)
{
    // Compares without regard to case and gives the index in the table, not the column in the
    // line.
    for (size_t i = 0; i < campos.size(); ++i)
        if (qstricmp(campos[i].coluna, coluna) == 0)
            return int(i);
    return -1;
}

QVariant LeCampo(const CampoCatalogo& c, const QString& linha, QString* erro)
{
    if (erro)
        erro->clear();
    // Position 14 is index 13. A line that ends early yields a short or empty piece, which a text
    // field accepts and the number forms refuse.
    const QString bruto = linha.mid(c.posicao - 1, c.forma == F::Livre ? -1 : c.largura);
    const auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = QStringLiteral("campo %1 (posição %2) %3").arg(QString::fromLatin1(c.coluna)).arg(c.posicao).arg(motivo);
        return QVariant();
    };
    switch (c.forma) {
    case F::Texto:
    case F::Livre:
        return bruto.trimmed();
    case F::Data: {
        // The year is first read as 19yy: 05/04/22 comes out as 1922 and is moved to 2022 below.
        const QDate d = QDate::fromString(bruto, QStringLiteral("dd/MM/yy"));
        if (!d.isValid())
            return falha(QStringLiteral("com data inválida [%1]").arg(bruto));
        // Two-digit years are of this century.
        return d.year() < 2000 ? d.addYears(100) : d;
    }
    default:
        break;
    }
    const int inteiros = digitosInteiros(c.forma);
    if (formaDecimal(c.forma)) {
        // The size is tested first, so at() stays within the text. Dec3_2 takes exactly six
        // characters: 012,50 gives 12 * 100 + 50 = 1250, divided once to give 12.5.
        if (bruto.size() != inteiros + 3 || bruto.at(inteiros) != QLatin1Char(',')
            || !soDigitos(QStringView(bruto).left(inteiros)) || !soDigitos(QStringView(bruto).mid(inteiros + 1)))
            return falha(QStringLiteral("não numérico [%1]").arg(bruto));
        return (bruto.left(inteiros).toLongLong() * 100 + bruto.mid(inteiros + 1).toLongLong()) / 100.0;
    }
    // Blanks are not accepted in place of leading zeros: 42 in Int6 must come as 000042.
    if (bruto.size() != inteiros || !soDigitos(bruto))
        return falha(QStringLiteral("não numérico [%1]").arg(bruto));
    return bruto.toLongLong();
}

bool LetraDelecao(QChar letra)
{
    // TamanhosAceitos gives an empty list for these letters, so their line lengths cannot be
    // checked with it.
    return letra == QLatin1Char('E') || letra == QLatin1Char('X') || letra == QLatin1Char('J')
           || letra == QLatin1Char('U');
}

std::vector<int> TamanhosAceitos(QChar letra)
{
    switch (letra.unicode()) {
    case 'N': return {21};
    // The earlier layout (its last field ends at 399) and the current one, with or
    // without FJ.
    case 'F': return {399, 400, 646, 647};
    case 'T': return {133};
    // The letter counts in these lengths, which match the product table ending at FLAGDADOS, AUTOR
    // and DESCRICAO.
    case 'I': return {221, 322, 462};
    default: return {};
    }
}

QString NomeArquivoDados(int nvbatual)
{
    // The file takes the number after the one given: 41 gives NVB42.TXT.
    return QStringLiteral("NVB%1.TXT").arg(nvbatual + 1);
}

QString PastaIntercambio()
{
    const QString pasta = QDir(programFolder()).filePath(QStringLiteral("INTSITE"));
    // An empty answer tells the caller that the folder could not be made; otherwise the path ends
    // in a slash, ready for a file name.
    if (!Bib::CriaDiretorio(pasta))
        return QString();
    return pasta + QLatin1Char('/');
}

} // namespace nvx::exchange::catalog_data
