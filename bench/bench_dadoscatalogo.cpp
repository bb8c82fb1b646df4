// The catalog data file on SQLite and, when the test server is configured,
// PostgreSQL, in one run: a head office's file of 200,000 changed products, 5,000
// publishers and 300 product types written and delivered, then imported into an
// installation holding 1,000,000 products (sizes scaled by NVX_BENCH_ESCALA, in
// thousandths: 100 is a tenth). Beside each, its baseline: the same selection read and
// the same bytes written through QFile alone; the marks cleared by plain updates; the
// same rows upserted by plain prepared statements in one transaction.
// Goal: each within 2 times its baseline.
#include "bench/medicao.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/catalog_data/importacaocatalogo.h"
#include "platform/base/windows1252.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace nvx;
using namespace nvx::exchange::catalog_data;

namespace {

// Full size when the variable is unset, not a number, zero or negative. Otherwise n * v / 1000, so
// 100 turns 200,000 into 20,000. The product is taken in 64 bits because 1,000,000 * v leaves the
// int range once v passes 2147. The floor of 1 matters because the results serve as divisors and
// moduli below.
int escala(int n)
{
    const int v = qEnvironmentVariableIntValue("NVX_BENCH_ESCALA");
    return v > 0 ? std::max(1, int(qint64(n) * v / 1000)) : n;
}

// The ratio Produtos / Mudados, 5 at full size, decides which products are marked, both in the
// load and again before the delivery baseline; change the two sizes together.
const int Produtos = escala(1000000);
const int Mudados = escala(200000);
const int Editoras = escala(5000);
// Capped at 300 even when the scale is above 1000, so the type codes, padded to three digits, keep
// their width.
const int Tipos = std::min(300, escala(300));

// Pads to six digits, 42 becoming "000042", so text order equals numeric order up to 999999, the
// last code at full size. The digits-only form also lets mede cast nbook to an integer when it
// marks the rows again.
QString codigo(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

void preencheCatalogo(db::Connection& c)
{
    c.exec(QStringLiteral("insert into empresa (filial, nvbatual) values ('001', 0)"));
    db::Transaction t(c);
    bench::insereEmLotes(c, QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, origem, icms, cadlocal)"),
                         7, Tipos, [](int i, QVariantList& v) {
                             // Every type is loaded marked 'S', as is every publisher below; only
                             // the products are marked in part.
                             v << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) << QStringLiteral("TIPO %1").arg(i)
                               << QStringLiteral("49019900") << QStringLiteral("UN") << 0 << 18.0 << QStringLiteral("S");
                         });
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, shortn, nome, cidade, estado, descn, fatmin, "
                                           "cadlocal)"),
                         9, Editoras, [](int i, QVariantList& v) {
                             // The code is six characters, "E00042" for 42, the form the products
                             // use in publisher and supplier. The modulus on shortn keeps it
                             // within six characters too, the width upsertSimples reads.
                             v << QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')) << QStringLiteral("F")
                               << QStringLiteral("ED%1").arg(i % 10000) << QStringLiteral("EDITORA %1").arg(i)
                               << QStringLiteral("SÃO PAULO") << QStringLiteral("SP") << 7.5 << 150.0 << QStringLiteral("S");
                         });
    bench::insereEmLotes(c, QStringLiteral("insert into livros (nbook, publisher, isbn1, author, title, edition, binding, "
                                           "list, sellpr, disc, tpprod, di, supplier, qtpag, moeda, peso, ativo, autor, "
                                           "descricao, cadlocal)"),
                         20, Produtos, [](int i, QVariantList& v) {
                             // The moduli tie each product to a publisher and a type that were
                             // loaded above. With Produtos / Mudados at 5, products 0, 5, 10 and
                             // so on carry the mark, 200,000 of 1,000,000; the others hold null in
                             // cadlocal. Even-numbered products get no description.
                             v << codigo(i) << QStringLiteral("E%1").arg(i % Editoras, 5, 10, QLatin1Char('0'))
                               << QStringLiteral("978850%1").arg(i, 7, 10, QLatin1Char('0'))
                               << QStringLiteral("AUTOR %1").arg(i % 5000) << QStringLiteral("TÍTULO DO LIVRO %1").arg(i)
                               << QStringLiteral("1") << QStringLiteral("B") << 10.0 + i % 90 << 9.0 + i % 90 << 5.0
                               << QStringLiteral("%1").arg(i % Tipos, 3, 10, QLatin1Char('0')) << QStringLiteral("N")
                               << QStringLiteral("E%1").arg(i % Editoras, 5, 10, QLatin1Char('0')) << 200 << QStringLiteral("R$")
                               << 300 << true << QStringLiteral("AUTOR COMPLETO %1").arg(i)
                               << (i % 2 ? QStringLiteral("Uma descrição do livro %1").arg(i) : QString())
                               << (i % (Produtos / Mudados) == 0 ? QVariant(QStringLiteral("S")) : QVariant());
                         });
    t.commit();
}

void imprime(const char* motor, const char* medida, int linhas, double programa, double base)
{
    // The floor of 0.001 ms avoids a division by zero. 300 ms against a base of 200 ms prints 1.50
    // and "atendida"; a missed goal is only printed and does not stop the run.
    const double razao = programa / std::max(base, 0.001);
    std::printf("%-10s %-30s %8d linhas %10.1f ms  (base %10.1f ms)  razão %5.2f <= 2  %s\n", motor, medida, linhas,
                programa, base, razao, razao <= 2 ? "atendida" : "NAO atendida");
    // Flushed at once so that each result shows before the next long step begins.
    std::fflush(stdout);
}

// The rows of `sql`, every value read through the driver.
void leTudo(db::Connection& c, const QString& sql, QByteArray& saida)
{
    QSqlQuery q(c.database());
    // Forward-only lets the driver go through the rows without keeping those already read, which
    // matters with this many products.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw std::runtime_error("select");
    // Taken once, before the loop. Each value is converted to text and its first byte kept in
    // saida, so the conversion is part of the time; a null or empty value adds nothing.
    const int colunas = q.record().count();
    while (q.next())
        for (int i = 0; i < colunas; ++i)
            saida += q.value(i).toString().toLatin1().left(1);
}

// The rows of the file upserted by plain prepared statements in one transaction.
int upsertSimples(db::Connection& c, const QStringList& linhas)
{
    db::Transaction t(c);
    // Prepared once per record type; the loop then only binds and executes, so parsing the SQL is
    // not repeated for each row.
    QSqlQuery livro(c.database()), editora(c.database()), tipo(c.database());
    // The 24 placeholders follow the column list, and the 'I' branch must fill v in exactly that
    // order. The conflict clause needs a unique key on nbook; excluded names the row that was to
    // be inserted.
    livro.prepare(QStringLiteral(
        "insert into livros (nbook, publisher, isbn1, author, title, edition, volume, binding, subj1, statcd, statdt, "
        "list, tpprod, ano, di, supplier, qtpag, nsuppl, sellpr, disc, moeda, peso, formato, dtatual) values "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) on conflict (nbook) do update set "
        "publisher=excluded.publisher, isbn1=excluded.isbn1, author=excluded.author, title=excluded.title, "
        "edition=excluded.edition, volume=excluded.volume, binding=excluded.binding, subj1=excluded.subj1, "
        "statcd=excluded.statcd, statdt=excluded.statdt, list=excluded.list, tpprod=excluded.tpprod, ano=excluded.ano, "
        "di=excluded.di, supplier=excluded.supplier, qtpag=excluded.qtpag, nsuppl=excluded.nsuppl, "
        "sellpr=excluded.sellpr, disc=excluded.disc, moeda=excluded.moeda, peso=excluded.peso, "
        "formato=excluded.formato, dtatual=excluded.dtatual"));
    // Publishers are only updated, never inserted. A code with no matching row changes nothing,
    // raises no error and still counts in n. The code is the seventh placeholder, so the 'F'
    // branch puts it last in v although it comes first in the line.
    editora.prepare(QStringLiteral("update cliforn set shortn=?, nome=?, cidade=?, estado=?, descn=?, fatmin=? "
                                   "where codigo=? and tipo='F'"));
    tipo.prepare(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, icms) values (?, ?, ?, ?, ?) "
                                "on conflict (codigo) do update set nome=excluded.nome, classfisc=excluded.classfisc, "
                                "un=excluded.un, icms=excluded.icms"));
    const QDate hoje = QDate::currentDate();
    // Positions are counted from 1 and mid counts from 0, hence p - 1: t_(l, 2, 6) takes the six
    // characters after the record letter. A field past the end of a short line comes back empty.
    const auto t_ = [](const QString& l, int p, int w) { return l.mid(p - 1, w).trimmed(); };
    // Amounts carry two decimals, with or without the comma: "00012,50" and "00001250" both give
    // 12.5. A blank field gives 0.
    const auto d_ = [](const QString& l, int p, int w) { return QString(l.mid(p - 1, w)).remove(QLatin1Char(',')).toDouble() / 100; };
    int n = 0;
    for (const QString& l : linhas) {
        QSqlQuery* q = nullptr;
        QVariantList v;
        // The first character picks the statement and the layout. Reading it needs a non-empty
        // line, which the caller ensures by dropping empty parts when it splits. Lines with
        // another letter are skipped and not counted.
        switch (l.at(0).unicode()) {
        case 'I':
            q = &livro;
            v = {t_(l, 2, 6), t_(l, 8, 6), t_(l, 14, 13), t_(l, 27, 20), t_(l, 47, 75), t_(l, 122, 4), t_(l, 126, 6),
                 t_(l, 132, 1), t_(l, 133, 3), t_(l, 136, 1), t_(l, 137, 8), d_(l, 145, 8), t_(l, 153, 3),
                 t_(l, 156, 4), t_(l, 160, 1), t_(l, 161, 6), t_(l, 167, 4).toInt(), t_(l, 171, 10), d_(l, 181, 8),
                 d_(l, 189, 6), t_(l, 195, 3), t_(l, 198, 5).toInt(), t_(l, 203, 7), hoje};
            break;
        case 'F':
            q = &editora;
            v = {t_(l, 8, 6), t_(l, 14, 70), t_(l, 154, 50), t_(l, 204, 2), d_(l, 383, 6), d_(l, 395, 7), t_(l, 2, 6)};
            break;
        case 'T':
            q = &tipo;
            v = {t_(l, 2, 3), t_(l, 5, 50), t_(l, 55, 10), t_(l, 65, 3), d_(l, 88, 6)};
            break;
        default: continue;
        }
        // Bind positions count from 0 and follow the order of v; each value goes through toDb of
        // the connection before it is bound.
        for (int i = 0; i < v.size(); ++i)
            q->bindValue(i, c.toDb(v[i]));
        if (!q->exec())
            throw std::runtime_error(q->lastError().text().toStdString());
        ++n;
    }
    // One commit for the whole file; a failed statement throws before reaching it.
    t.commit();
    return n;
}

// The steps form a chain on one database: the file written first is delivered, then imported, and
// its lines feed the last baseline. Reordering them would change which marks and rows each step
// finds.
void mede(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    // Declared first so the directory outlives everything that uses it; it is removed when the
    // function ends. NVX_HOME is set before the database and the export object are created.
    QTemporaryDir home;
    qputenv("NVX_HOME", home.path().toUtf8());
    bench::BaseMedida base(backend, preencheCatalogo,
                           QStringLiteral("%1 produtos, %2 mudados, %3 editoras, %4 tipos")
                               .arg(Produtos)
                               .arg(Mudados)
                               .arg(Editoras)
                               .arg(Tipos));
    db::Connection& c = base.c;
    nvx::testing::ScopedUi ui;
    bench::imprimeAtualizacoes(c, "livros", "da carga");

    // Writing: the program's file, then the same selection and bytes through QFile.
    ExportacaoCatalogo exp(c);
    QElapsedTimer relogio;
    relogio.start();
    if (!exp.CriaArqExpDados(true))
        throw std::runtime_error("arquivo não gravado");
    // Nanoseconds to milliseconds, the unit imprime prints.
    const double escrita = double(relogio.nsecsElapsed()) / 1e6;
    QFile gravado(exp.Caminho);
    if (!gravado.open(QIODevice::ReadOnly))
        throw std::runtime_error("arquivo");
    // Read back outside the timed part. The bytes are what the baseline writes, and the decoded
    // lines are what upsertSimples applies.
    const QByteArray bytes = gravado.readAll();
    gravado.close();
    // Windows-1252 uses one byte per character, so after decoding the fixed field positions still
    // hold in lines with accents such as "SÃO PAULO".
    const QStringList linhas = fromWindows1252(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const double escritaBase = bench::mediana(1, [&] {
        QByteArray lidos;
        leTudo(c, QStringLiteral("select codigo, shortn, nome, endereco, cidade, estado, cep, telcom, fax, contato, email, "
                                 "cgc, descn, desci, fatmin, inscr, razsocial, ddd, num, complemento, codmun, emailnfe, "
                                 "bairro, fj from cliforn where cadlocal='T' and tipo='F' order by codigo"),
               lidos);
        leTudo(c, QStringLiteral("select * from tipo_produto where cadlocal='T' order by codigo"), lidos);
        leTudo(c, QStringLiteral("select nbook, publisher, isbn1, author, title, edition, volume, binding, subj1, statcd, "
                                 "statdt, list, tpprod, ano, di, supplier, qtpag, nsuppl, sellpr, disc, moeda, peso, "
                                 "formato, subj2, subj3, ativo, flagpr, flagdados, cst, autor, descricao from livros "
                                 "where cadlocal='T' order by nbook"),
               lidos);
        QFile f(home.filePath(QStringLiteral("base.txt")));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("arquivo");
        // The file closes when f leaves the lambda, so flushing Qt's buffer is inside the measured
        // time.
        f.write(bytes);
    });
    imprime(motor, "escrita do arquivo", int(linhas.size()), escrita, escritaBase);
    bench::imprimeAtualizacoes(c, "livros", "da escrita");

    // Delivery: the program's, then the same marks cleared by plain updates.
    relogio.restart();
    // Works on the same object that wrote the file, so it must come after CriaArqExpDados.
    exp.GravaExpDados();
    const double entrega = double(relogio.nsecsElapsed()) / 1e6;
    // The same rows marked again for the baseline.
    c.exec(QStringLiteral("update livros set cadlocal='T' where cast(nbook as integer) % %1 = 0").arg(Produtos / Mudados));
    // All publishers and all types are marked, matching the load, where none was left out; the
    // products above use the same one-in-five rule.
    c.exec(QStringLiteral("update cliforn set cadlocal='T' where tipo='F'"));
    c.exec(QStringLiteral("update tipo_produto set cadlocal='T'"));
    // Run once only: the updates clear the marks they select by, so a second pass would find no
    // rows and time almost nothing.
    const double entregaBase = bench::mediana(1, [&] {
        db::Transaction t(c);
        c.exec(QStringLiteral("update livros set cadlocal=null where cadlocal='T'"));
        c.exec(QStringLiteral("update cliforn set cadlocal=null where cadlocal='T' and tipo='F'"));
        c.exec(QStringLiteral("update tipo_produto set cadlocal=null where cadlocal='T'"));
        c.exec(QStringLiteral("update empresa set nvbatual=nvbatual+1 where filial='001'"));
        t.commit();
    });
    imprime(motor, "entrega", int(linhas.size()), entrega, entregaBase);
    bench::imprimeAtualizacoes(c, "livros", "da entrega");

    // Import into the installation of every product: the program's, then plain upserts.
    c.exec(QStringLiteral("update empresa set nvbatual=0"));
    // Restarted after nvbatual is put back to 0, which leaves that update out of the import's
    // time.
    relogio.restart();
    const ResultadoImportacao r = ImpArqDados(c, QStringLiteral("Congresso"), exp.Caminho);
    const double importacao = double(relogio.nsecsElapsed()) / 1e6;
    // A refused import ends the run here, so no time is printed for it.
    if (!r.ok)
        throw std::runtime_error(r.mensagem.toStdString());
    int aplicadas = 0;
    // Runs on the database the import has just updated, where the file's products already exist,
    // so the conflict branch updates them. The lines were decoded earlier, so this time covers
    // cutting the fields and the statements, not reading the file.
    const double importacaoBase = bench::mediana(1, [&] { aplicadas = upsertSimples(c, linhas); });
    imprime(motor, "importação", aplicadas, importacao, importacaoBase);
    // Unset because the directory it names is deleted on return.
    qunsetenv("NVX_HOME");
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::medeNosDoisMotores(mede);
}
