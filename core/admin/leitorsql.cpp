/*
 * Splits an SQL text into words so that two questions can be answered without running it: whether
 * it holds more than one statement, and whether it mentions a name on a refused list. The
 * constructor does the whole reading once. The helpers that look for the end of a quoted text, a
 * comment or a dollar quote only return positions, so le() alone moves through the text. Names and
 * flags gather in the object, and the two free functions at the end each build a short-lived
 * LeitorSql and read them from it.
 */
#include "core/admin/leitorsql.h"

namespace nvx::core {

namespace {

bool iniciaNome(QChar c)
{
    // Anything from 0x80 up counts as a letter, which also lets through the two halves of a
    // character outside the 16-bit range, so such a name is not cut in the middle.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool continuaNome(QChar c)
{
    return iniciaNome(c) || c.isDigit() || c == QLatin1Char('$');
}

bool ehHexa(const QString& s)
{
    // The number itself is thrown away; only the flag matters. The caller tests the length first,
    // because a short text such as "1F" converts as well.
    bool ok = false;
    s.toUInt(&ok, 16);
    return ok;
}

// A name written U&"…": \XXXX and \+XXXXXX are code points, \\ a backslash.
// Empty when an escape is malformed.
QString decodificaUnicode(const QString& s, bool& valido)
{
    QString nome;
    valido = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('\\')) {
            nome += s.at(i);
            continue;
        }
        if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\\')) {
            nome += QLatin1Char('\\');
            ++i;
            continue;
        }
        const bool longo = i + 1 < s.size() && s.at(i + 1) == QLatin1Char('+');
        const qsizetype digitos = longo ? 6 : 4;
        // For \0061 the digits start one place after the backslash and are four; for \+000061 they
        // start two places after it and are six. A text that ends too early gives a shorter piece,
        // which the size test below refuses.
        const QString hexa = s.mid(i + (longo ? 2 : 1), digitos);
        if (hexa.size() != digitos || !ehHexa(hexa)) {
            valido = false;
            return {};
        }
        const char32_t ponto = hexa.toUInt(nullptr, 16);
        nome += QString::fromUcs4(&ponto, 1);
        // Stops on the last digit, since the loop adds one more: \0061 moves 4 here and 1 there,
        // five characters in all; the long form moves 7 and 1.
        i += digitos + (longo ? 1 : 0);
    }
    return nome;
}

} // namespace

LeitorSql::LeitorSql(const QString& sql) : sql_(sql)
{
    // The reading happens here in full, so the getters are plain lookups and the flags never
    // change afterwards.
    le();
}

// The position after the closing quote of a text opened before `i`; a doubled
// quote stays inside, and so does the character after a backslash in E'…'.
qsizetype LeitorSql::fimCitacao(qsizetype i, QChar aspa, bool barraEscapa) const
{
    const qsizetype n = sql_.size();
    while (i < n) {
        const QChar c = sql_.at(i);
        if (barraEscapa && c == QLatin1Char('\\')) {
            // This may step past the end when the backslash is the last character; the loop then
            // stops and the result is still the length of the text.
            i += 2;
            continue;
        }
        if (c == aspa) {
            if (i + 1 < n && sql_.at(i + 1) == aspa) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// The position after a block comment that opens at `i`; comments nest.
qsizetype LeitorSql::fimComentario(qsizetype i) const
{
    const qsizetype n = sql_.size();
    int nivel = 0;
    while (i < n) {
        if (sql_.at(i) == QLatin1Char('/') && i + 1 < n && sql_.at(i + 1) == QLatin1Char('*')) {
            ++nivel;
            i += 2;
        } else if (sql_.at(i) == QLatin1Char('*') && i + 1 < n && sql_.at(i + 1) == QLatin1Char('/')) {
            i += 2;
            if (--nivel == 0)
                return i;
        } else {
            ++i;
        }
    }
    return n;
}

// The position after a dollar-quoted text $tag$…$tag$ that opens at `i`, or `i`
// when the "$" there opens none (a parameter such as $1, or an operator).
qsizetype LeitorSql::fimCifrao(qsizetype i) const
{
    const qsizetype n = sql_.size();
    qsizetype j = i + 1;
    if (j < n && iniciaNome(sql_.at(j))) {
        while (j < n && (iniciaNome(sql_.at(j)) || sql_.at(j).isDigit()))
            ++j;
    }
    // For $1 the digit cannot start a tag and is no "$" either, so `i` comes back unchanged and
    // the caller takes the "$" as a single character.
    if (j >= n || sql_.at(j) != QLatin1Char('$'))
        return i;
    const QString marca = sql_.mid(i, j + 1 - i);
    // The closing mark must repeat the opening one exactly. In $a$x$a$ the mark is $a$, the search
    // starts at 3 and finds it at 4, and the result is 7. Without a closing mark the rest of the
    // text belongs to the quote.
    const qsizetype fim = sql_.indexOf(marca, j + 1);
    return fim < 0 ? n : fim + marca.size();
}

// A word of the text: after a ";" it is a second statement.
void LeitorSql::anota()
{
    if (aposPontoEVirgula_)
        varias_ = true;
}

void LeitorSql::anotaNome(const QString& nome)
{
    // Quoted names are folded too, so "DBLINK" in quotes is listed as dblink and the lists to
    // compare with can stay in lower case.
    const QString minusculo = nome.toLower();
    // UESCAPE replaces the backslash as the escape character, while decodificaUnicode knows only
    // the backslash, so the decoded name could be a different one.
    if (minusculo == QLatin1String("uescape"))
        duvidoso_ = true;
    nomes_.append(minusculo);
}

void LeitorSql::le()
{
    const qsizetype n = sql_.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql_.at(i);
        const QChar d = i + 1 < n ? sql_.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && d == QLatin1Char('-')) {
            while (i < n && sql_.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && d == QLatin1Char('*')) {
            i = fimComentario(i);
            continue;
        }
        if (c == QLatin1Char(';')) {
            // Never reset: one semicolon is enough to make any later word or symbol count as a
            // second statement.
            aposPontoEVirgula_ = true;
            ++i;
            continue;
        }
        // Must stay after the blank, comment and semicolon branches, which leave by continue;
        // otherwise "select 1; -- end" would count as two statements.
        anota();
        if (c == QLatin1Char('\'')) {
            i = fimCitacao(i + 1, c, false);
        } else if (c == QLatin1Char('"')) {
            const qsizetype fim = fimCitacao(i + 1, c, false);
            // Cuts off both quotes: for "a""b" opening at 0, `fim` is 6, the four characters from
            // 1 are a""b, and the name becomes a"b.
            anotaNome(sql_.mid(i + 1, fim - i - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
            i = fim;
        } else if (c == QLatin1Char('$')) {
            const qsizetype fim = fimCifrao(i);
            i = fim > i ? fim : i + 1;
        } else if (c.isDigit()) {
            // A number; an exponent only with its digits, as the server reads 1e'x'.
            while (i < n && (sql_.at(i).isDigit() || sql_.at(i) == QLatin1Char('.')))
                ++i;
            if (i < n && (sql_.at(i) == QLatin1Char('e') || sql_.at(i) == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (sql_.at(j) == QLatin1Char('+') || sql_.at(j) == QLatin1Char('-')))
                    ++j;
                // The exponent is taken only when a digit follows. In 1e'x' the number ends after
                // the 1, and the e is read on the next pass as the start of an E'…' text.
                if (j < n && sql_.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql_.at(i).isDigit())
                        ++i;
                }
            }
        } else if (iniciaNome(c)) {
            qsizetype fim = i + 1;
            while (fim < n && continuaNome(sql_.at(fim)))
                ++fim;
            const QString palavra = sql_.mid(i, fim - i).toLower();
            const QChar depois = fim < n ? sql_.at(fim) : QChar();
            const QChar aspaUnicode = fim + 1 < n ? sql_.at(fim + 1) : QChar();
            // The size test is needed because the search in "ebxn" would also accept a word such
            // as "eb". The quote must follow at once: in "n 'x'" the n is an ordinary name.
            if (palavra.size() == 1 && depois == QLatin1Char('\'') && QStringLiteral("ebxn").contains(palavra)) {
                // E'…' reads backslash escapes; B'…', X'…' and N'…' are plain texts.
                i = fimCitacao(fim + 1, depois, palavra == QLatin1String("e"));
            } else if (palavra == QLatin1String("u") && depois == QLatin1Char('&')
                       && (aspaUnicode == QLatin1Char('\'') || aspaUnicode == QLatin1Char('"'))) {
                // The backslash does not protect a quote in the U& forms, hence false: the text
                // ends at the first quote that is not doubled.
                const qsizetype fimTexto = fimCitacao(fim + 2, aspaUnicode, false);
                if (aspaUnicode == QLatin1Char('"')) {
                    bool valido = false;
                    const QString nome = decodificaUnicode(
                        sql_.mid(fim + 2, fimTexto - fim - 3).replace(QStringLiteral("\"\""), QStringLiteral("\"")), valido);
                    if (!valido)
                        duvidoso_ = true;
                    anotaNome(nome);
                }
                i = fimTexto;
            } else {
                anotaNome(palavra);
                i = fim;
            }
        } else {
            ++i;
        }
    }
}

// An empty text or one made only of semicolons passes as well, since no word follows a semicolon.
bool UmaSoInstrucao(const QString& sql)
{
    return !LeitorSql(sql).variasInstrucoes();
}

// Looks at every name listed, not only at those followed by a parenthesis, so a column called
// dblink_log is refused like a call.
bool ChamaFuncaoVedada(const QString& sql)
{
    static const char* const nomes[] = {"pg_read_file", "pg_read_binary_file", "pg_ls_dir", "pg_stat_file",
                                        "lo_import", "lo_export", "set_config", "pg_reload_conf",
                                        "pg_terminate_backend", "pg_cancel_backend"};
    static const char* const familias[] = {"query_to_xml", "cursor_to_xml", "table_to_xml", "database_to_xml",
                                           "schema_to_xml", "dblink"};
    const LeitorSql leitor(sql);
    // Doubt is settled first: a name that could not be decoded is listed as empty and would match
    // nothing below.
    if (leitor.duvidoso())
        return true;
    for (const QString& nome : leitor.nomes()) {
        for (const char* vedado : nomes)
            if (nome == QLatin1String(vedado))
                return true;
        // Families match by their beginning, so query_to_xml_and_xmlschema and dblink_exec are
        // covered by one entry each, while the first list needs the whole name.
        for (const char* familia : familias)
            if (nome.startsWith(QLatin1String(familia)))
                return true;
    }
    return false;
}

} // namespace nvx::core
