/*
 * Fills LIVROS and ESTOQUE with made-up products whose texts and codes are computed from a row
 * number x, so the same count gives the same catalogue. The rows are built inside the database by
 * a single insert per table, while palavraTitulo and sobrenome compute the same words in C++,
 * which lets a caller know what a row contains without reading it. The formulas therefore exist
 * twice and must change together. preencheInstalacao guards against existing products and calls
 * geraCatalogo, which drops the search indexes, loads the rows and then applies the schema.
 */
#include "catalog/catalogodemo.h"
#include "catalog/trechoisbn.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/transaction.h"
#include <QElapsedTimer>
#include <QStringList>

namespace nvx::catalog::catalogodemo {

namespace {

// Three syllables of 20, so 8000 words of six letters; surnames use consonant-vowel
// syllables and first names vowel-consonant ones, so that no surname is found inside
// a first name.
const char* const Silabas = "BACEDIFOGULAMENIPORUSATEVIZOCADEMANORELU";
const char* const SilabasNome = "ABECIDOFUGALEMINOPURASETIVOZACEDAMONEREL";

QString palavra(const char* silabas, quint64 k)
{
    QString w;
    // The digits of k in base 20, lowest first, each pick a syllable: 45 gives 5, 2, 0, hence
    // "LADIBA".
    for (quint64 d : {k % 20, (k / 20) % 20, (k / 400) % 20})
        w += QLatin1String(silabas + 2 * d, 2);
    return w;
}

// The same word as an SQL expression of `k` (an integer expression).
QString palavraSql(const char* silabas, const QString& k, bool pg)
{
    QStringList partes;
    for (const QString& digito : {QStringLiteral("(%1) % 20"), QStringLiteral("((%1) / 20) % 20"),
                                  QStringLiteral("((%1) / 400) % 20")}) {
        // SQL's substr counts from 1, so digit 5 starts at position 11.
        QString pos = QStringLiteral("1 + 2 * (") + digito.arg(k) + QLatin1Char(')');
        // The bigint arithmetic must be cast back, as PostgreSQL's substr takes int positions.
        if (pg)
            pos = QLatin1Char('(') + pos + QStringLiteral(")::int");
        partes << QStringLiteral("substr('") + QLatin1String(silabas) + QStringLiteral("', ") + pos
                      + QStringLiteral(", 2)");
    }
    return partes.join(QStringLiteral(" || "));
}

quint64 hash(quint64 x)
{
    // Spreads neighbouring numbers apart; the multiplier is odd, so different x below 2^32 give
    // different results. geraLinhas repeats this formula in SQL.
    return (x * 2654435761ull) % 4294967296ull;
}

} // namespace

QString palavraTitulo(quint64 x, int i)
{
    // For x = 1 the hash is 2654435761, so the words are numbers 3761, 3804 and 10: "CEPORU GUSARU
    // SABABA". Any i other than 0 and 1 gives the third word.
    const quint64 h = hash(x);
    return palavra(Silabas, i == 0 ? h % 8000 : i == 1 ? (h / 8000) % 8000 : (x * 7 + 3) % 8000);
}

QString sobrenome(quint64 x)
{
    // Same formula as `sobrenomeSql` in geraLinhas: x = 1 gives word 38, "RECEBA".
    return palavra(Silabas, (x * 31 + 7) % 8000);
}

QString palavra(quint64 k)
{
    return palavra(Silabas, k % 8000);
}

void descartaIndicesBusca(db::Connection& c)
{
    for (int posicao = 1; posicao <= kPosicoesTrecho; ++posicao)
        c.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(NomeIndiceTrechoIsbn(posicao)));
    if (c.backend() == db::Backend::PostgreSQL) {
        for (const char* i : {"LIVROS_TITLE_CI", "LIVROS_AUTHOR_CI", "LIVROS_TITLE_TRGM", "LIVROS_AUTOR_TRGM"})
            c.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(i)));
        return;
    }
    // The triggers go before the table they are named after: one left behind that wrote to it
    // would make the later inserts fail.
    for (const char* t : {"LIVROS_BUSCA_TITULO", "LIVROS_BUSCA_AUTOR"}) {
        for (const char* evento : {"AI", "AD", "AU"})
            c.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1_%2").arg(QLatin1String(t), QLatin1String(evento)));
        c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
    }
}

void geraLinhas(db::Connection& c, int produtos)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    // The series yields 32-bit integers in PostgreSQL; the cast keeps the multiplications below in
    // 64 bits.
    const QString x = pg ? QStringLiteral("x::bigint") : QStringLiteral("x");
    const QString h = QStringLiteral("((%1 * 2654435761) % 4294967296)").arg(x);
    const QString titulo = palavraSql(Silabas, h + QStringLiteral(" % 8000"), pg) + QStringLiteral(" || ' ' || ")
                           + palavraSql(Silabas, QStringLiteral("(%1 / 8000) % 8000").arg(h), pg)
                           + QStringLiteral(" || ' ' || ")
                           + palavraSql(Silabas, QStringLiteral("(%1 * 7 + 3) % 8000").arg(x), pg);
    const QString sobrenomeSql = palavraSql(Silabas, QStringLiteral("(%1 * 31 + 7) % 8000").arg(x), pg);
    const QString nomeSql = palavraSql(SilabasNome, QStringLiteral("(%1 * 17 + 5) % 8000").arg(x), pg);
    // Zero-padded codes (written without arg(): "%06d" would read as a placeholder).
    auto digitos = [pg](const QString& expr, int n) -> QString {
        // Six digits hold x up to 999999, that is, one million products.
        const QString w = QString::number(n);
        if (pg)
            return QStringLiteral("lpad((") + expr + QStringLiteral(")::text, ") + w + QStringLiteral(", '0')");
        return QStringLiteral("printf('%0") + w + QStringLiteral("d', ") + expr + QLatin1Char(')');
    };
    // The first matching CASE wins, so x = 4850, divisible by both 50 and 97, gets 'X'. Product
    // 200 has status 'X', is inactive, costs 30 and belongs to publisher 000300.
    const QString colunas = QStringLiteral(
        "SELECT %1, '978' || %2, %3, %4, %5 || ' ' || %4, %6, "
        "CASE WHEN x % 50 = 0 THEN 'X' WHEN x % 97 = 0 THEN 'U' ELSE '' END, x % 200 <> 0, "
        "10 + x % 90, 10 + x % 90, 'R$', 'D', 'L'")
                                .arg(digitos(QStringLiteral("x"), 6), digitos(QStringLiteral("x"), 10), titulo,
                                     sobrenomeSql, nomeSql, digitos(QStringLiteral("100 + x % 300"), 6));
    const QString livros = QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, AUTHOR, AUTOR, PUBLISHER, STATCD, "
                                          "ATIVO, LIST, SELLPR, MOEDA, DI, TPPROD) ");
    // NBOOK uses the same expression as in LIVROS, which ties each stock row to its product.
    const QString estoque = QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DI, DISP, RESERVA, EXAME, EV, QTPED, "
                                           "CONSIG, DP, LOCEST) SELECT %1, '001', 'D', x % 5, x % 3, 0, 0, 0, 0, 0, "
                                           "'E' || (x % 100) ")
                                .arg(digitos(QStringLiteral("x"), 6));
    const QString n = QString::number(produtos);
    if (pg) {
        const QString serie = QStringLiteral(" FROM generate_series(0, %1 - 1) AS x").arg(n);
        c.exec(livros + colunas + serie);
        c.exec(estoque + serie);
    } else {
        // Counts from 0 like generate_series above: 3 products give x = 0, 1, 2. The WITH clause
        // has to stand before the INSERT.
        const QString serie =
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x+1 FROM n WHERE x<%1-1) ").arg(n);
        c.exec(serie + livros + colunas + QStringLiteral(" FROM n"));
        c.exec(serie + estoque + QStringLiteral(" FROM n"));
    }
}

Tempos geraCatalogo(db::Connection& c, int produtos, const db::Schema& schema)
{
    Tempos t;
    QElapsedTimer relogio;
    relogio.start();
    {
        // Dropping first spares the load the upkeep of the indexes row by row; in one transaction,
        // a failed load also undoes the drops.
        db::Transaction tr(c);
        descartaIndicesBusca(c);
        geraLinhas(c, produtos);
        tr.commit();
    }
    // restart() returns the elapsed milliseconds and starts again from zero, so the two times do
    // not overlap.
    t.carga = relogio.restart() / 1000.0;
    db::SchemaUpdater(c, schema).apply();
    t.indices = relogio.restart() / 1000.0;
    return t;
}

bool preencheInstalacao(db::Connection& c, const db::Schema& schema, int produtos,
                        const std::function<void(const QString&)>& etapa, QString* erro)
{
    auto diz = [&etapa](const QString& t) {
        // Calling an empty std::function would throw, so the progress callback is optional.
        if (etapa)
            etapa(t);
    };
    try {
        // geraCatalogo does not check this itself, and its codes start at 000000 whatever the
        // table holds.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIVROS")).toLongLong() > 0) {
            if (erro)
                *erro = QStringLiteral("O banco de dados desta pasta já tem produtos: o catálogo de demonstração "
                                       "só é gerado num banco sem produtos.");
            return false;
        }
        diz(QStringLiteral("Gerando %1 produtos, seu estoque e os índices de pesquisa...").arg(produtos));
        geraCatalogo(c, produtos, schema);
        // Refreshes the planner's statistics, which after a bulk load would not yet reflect the
        // new rows.
        if (c.backend() == db::Backend::PostgreSQL)
            c.exec(QStringLiteral("ANALYZE"));
        return true;
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.messageWithDetail();
        return false;
    }
}

} // namespace nvx::catalog::catalogodemo
