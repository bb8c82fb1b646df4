// The accountants' files on SQLite and, when the test server is configured,
// PostgreSQL: a month of documents of branch 001 (half sales, half entries; size from
// NVX_BENCH_NOTAS, 10 items each by default, NVX_BENCH_ITENS) over 2,000 parties and
// 30,000 products, and 50,000 coupon items on 3 fiscal printers with 30 reductions.
// Timed: ALTERDATA ("Ambos", "Todos") and SUPERSOFT as the export screen writes them,
// beside lines of the same sizes written through a plain QFile stream from rows read
// by plain queries (one per item table over the period). Goal: 2x.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "fiscal_export/alterdata/alterdata.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/supersoft/spedsupersoft.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>

using namespace nvx;

namespace {

const int Notas = bench::tamanho("NVX_BENCH_NOTAS", 20000);
const int Itens = bench::tamanho("NVX_BENCH_ITENS", 10);
const int Partes = 2000;
const int Produtos = 30000;
const int ItensCupom = 50000;

void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    // The whole fill is one transaction, committed at the end; without it SQLite would commit each
    // statement by itself.
    db::Transaction t(c);
    // The day of November `dias` days after the first.
    auto diaDe = [&](const QString& dias) {
        // The day expression is pasted in as text and needs its brackets: in SQLite || binds
        // tighter than %, so '+' || x % 30 would be read as ('+' || x) % 30. With x = 29 the
        // SQLite form works out to '+29 days', which is 30 November.
        return g.pg ? QStringLiteral("date '2026-11-01' + (%1)").arg(dias)
                    : QStringLiteral("date('2026-11-01', '+' || (%1) || ' days')").arg(dias);
    };
    // November has 30 days, so x % 30 keeps the documents inside the month that periodo and plano
    // ask for. As 30 is even, sales (even x) fall on the 1st, 3rd, 5th and so on, and entries on
    // the days between.
    const QString dia = diaDe(QStringLiteral("x % 30"));
    const QString verdade = g.pg ? QStringLiteral("true") : QStringLiteral("1");
    c.exec(QStringLiteral("insert into empresa (filial, cgc, inscr, razsocial, cidade, estado, codmun) values ('001', "
                          "'12.345.678/0001-90', '110.042.490.114', 'LIVRARIA', 'SAO PAULO', 'SP', 3550308)"));
    // The same 2,000 codes are written once as 'C' and once as 'F', which makes 4,000 rows. A join
    // on the code alone would find two parties, so the plain query in plano also compares P.TIPO.
    for (const char* tipo : {"C", "F"})
        g.insere(c, Partes, QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, fj, cgc, inscr, estado, endereco,"
                                           " num, bairro, cidade, cep, codmun)"),
                 g.codigo(QStringLiteral("x")) + QStringLiteral(", '%1', 'PARTE ' || x, 'PARTE LTDA ' || x, 'J', "
                                                                "'11.222.333/0001-81', '110042490114', 'RJ', 'RUA B', '1', "
                                                                "'CENTRO', 'RIO', '20000-000', 3304557")
                                                    .arg(QLatin1String(tipo)));
    g.insere(c, Produtos, QStringLiteral("insert into livros (nbook, title, tpprod, isbn1)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'LIVRO ' || x, 'L', '978' || ") + g.codigo(QStringLiteral("x")));
    c.exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, icms) values ('L', 'LIVRO', '49019900', 'UN', 0)"));
    const QString parte = g.codigo(QStringLiteral("x % %1").arg(Partes));
    // Even x makes a sale and odd x an entry, numbered x + 1: x = 0 gives document 1 with 'CL' and
    // 'S', x = 1 gives document 2 with 'FF' and 'E'. Sales therefore have odd numbers, on which
    // the item formula below relies.
    g.insere(c, Notas,
             QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, tipocf, es, cliforn, filial, dtcad, dtemissao,"
                            " nossanf, statusnf, natop, codfiscal)"),
             QStringLiteral("x + 1, x + 1, '1', 'NE', case when x % 2 = 0 then 'CL' else 'FF' end,"
                            " case when x % 2 = 0 then 'S' else 'E' end, ")
                 + parte + QStringLiteral(", '001', ") + dia + QStringLiteral(", ") + dia + QStringLiteral(", ") + verdade
                 + QStringLiteral(", 0, 'VENDA', '5102'"));
    g.insere(c, Notas, QStringLiteral("insert into ctr (nped, tipo, nf, serie, tpnf, cliforn, filial, es, op, fpg, bx, dtped)"),
             QStringLiteral("x + 1, case when x % 2 = 0 then 'C' else 'F' end, x + 1, '1', 'NE', ") + parte
                 + QStringLiteral(", '001', case when x % 2 = 0 then 'S' else 'E' end, '2', 'DN', '1', ") + dia);
    for (const char* tabela : {"movcli", "movfor"}) {
        const int resto = QLatin1String(tabela) == QLatin1String("movcli") ? 0 : 1;
        // Runs of Itens rows share a document, and the step of 2 keeps movcli on odd numbers and
        // movfor on even ones. With 10 items, x = 25 gives 2 * 2 + 1 = 5 in movcli and 6 in
        // movfor. The row count is multiplied as qint64, so that large sizes do not overflow an
        // int.
        g.insere(c, qint64(Notas / 2) * Itens,
                 QStringLiteral("insert into %1 (nped, nbook, un, qtde, prunit, prlista, vlvenda, cfop, cst, aliqicms, baseicms,"
                                " vicms, baseipi, vipi, baseicmsst, vst, vfrete, vseg, voutro, tpprod, ncm)")
                     .arg(QLatin1String(tabela)),
                 QStringLiteral("2 * (x / %1) + 1 + %2, ").arg(Itens).arg(resto) + g.codigo(QStringLiteral("x % %1").arg(Produtos))
                     + QStringLiteral(", 'UN', 1, 9, 10, 9, case when x % 3 = 0 then '5405' else '5102' end, '000', 18, 9,"
                                      " 1.62, 0, 0, 0, 0, 0, 0, 0, 'L', '49019900'"));
    }
    for (int e = 1; e <= 3; ++e) {
        const QString serie = QStringLiteral("'BE05000000000000000%1'").arg(e);
        g.insere(c, 10, QStringLiteral("insert into r02 (nfabricacao, filial, crz, cro, caixa, modecf, data, gt, vdbrutadiaria)"),
                 serie + QStringLiteral(", '001', x + 1, 1, '01', 'ECF', ") + diaDe(QStringLiteral("x"))
                     + QStringLiteral(", 100000 * (x + 1), 1000"));
        g.insere(c, ItensCupom / 30, QStringLiteral("insert into r04 (filial, nped, numerodefabricacao, nf, data, dtped, caixa,"
                                                    " canc, vlped, desconto)"),
                 QStringLiteral("'001', x + 1, ") + serie + QStringLiteral(", x + 1, ") + diaDe(QStringLiteral("x % 10"))
                     + QStringLiteral(", ") + diaDe(QStringLiteral("x % 10")) + QStringLiteral(", '01', 'N', 90, 1"));
        // Ten items go to a coupon, and the day is worked out from x / 10 so that it equals the
        // day of the coupon's r04 row. Row x = 123 is item 4 of coupon 13, on 3 November; r04 row
        // x = 12 is coupon 13 on the same day.
        g.insere(c, ItensCupom / 3, QStringLiteral("insert into r05 (filial, nped, nitem, numerodefabricacao, nf, data, codigo,"
                                                   " unidade, qtde, vlunit, vlvenda, descitem, totalizadorparcial, canc)"),
                 QStringLiteral("'001', x / 10 + 1, x % 10 + 1, ") + serie + QStringLiteral(", x / 10 + 1, ") + diaDe(QStringLiteral("(x / 10) % 10"))
                     + QStringLiteral(", ") + g.codigo(QStringLiteral("x % %1").arg(Produtos))
                     + QStringLiteral(", 'UN', 1, 9, 9, 0, case when x % 2 = 0 then '01T1800' else 'F1' end, 'N'"));
    }
    t.commit();
}

// Gives each export a fresh state, so nothing one run changes in it reaches the next. The dates
// and the branch must stay equal to the parameters in plano, or the two sides would be timed over
// different rows.
fiscal_export::EstadoExportacao periodo(db::Connection& c, const QString& pasta)
{
    fiscal_export::EstadoExportacao e(c);
    e.inicio = QDate(2026, 11, 1);
    e.fim = QDate(2026, 11, 30);
    e.filial = QStringLiteral("001");
    e.EdtCodEmpr = QStringLiteral("1");
    e.pastaSupersoft = pasta;
    return e;
}

// Adds up the files directly in the folder, without entering subfolders; an empty or missing
// folder gives 0.
qint64 tamanhoDaPasta(const QString& pasta)
{
    qint64 n = 0;
    for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files))
        n += f.size();
    return n;
}

// Lines of the same sizes from rows read by plain queries, through a plain stream:
// per document its header, amounts and party, per item its record (ALTERDATA), or
// per item a "|" line and per document its book line (SUPERSOFT).
qint64 plano(db::Connection& c, const QString& nome, bool alterdata)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("arquivo");
    const QVariantList p{QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral("001")};
    // Pads with spaces or cuts to exactly `largura` characters. Latin-1 makes each of them one
    // byte, so a width of 528 takes 530 bytes with the line end.
    auto linha = [&](const QString& s, int largura) {
        f.write(s.leftJustified(largura, QLatin1Char(' '), true).toLatin1() + "\r\n");
    };
    // Writes an amount in hundredths as 14 digits: 9.00 becomes 900 and then 00000000000900.
    // Adding 0.5 before the cut to a whole number rounds amounts that are not negative.
    auto numero = [](double v) { return QString::number(qint64(v * 100 + 0.5)).rightJustified(14, '0'); };
    for (const char* t : {"MOVCLI", "MOVFOR"}) {
        // The order by date, number and M.NREG brings the items of a document together, which the
        // loop needs: it writes new document lines when the number differs from the row before.
        QSqlQuery& q = c.select(QStringLiteral("SELECT N.NF, N.DTEMISSAO, P.RAZSOCIAL, P.CGC, M.CFOP, M.NBOOK, L.TITLE, M.QTDE, "
                                               "M.PRUNIT, M.BASEICMS, M.VICMS FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED "
                                               "JOIN %1 M ON M.NPED = C.NPED LEFT JOIN LIVROS L ON L.NBOOK = M.NBOOK "
                                               "LEFT JOIN CLIFORN P ON P.CODIGO = N.CLIFORN AND P.TIPO = '%2' "
                                               "WHERE N.DTCAD BETWEEN ? AND ? AND N.FILIAL = ? ORDER BY N.DTEMISSAO, N.NF, M.NREG")
                                    .arg(QLatin1String(t), QLatin1String(QLatin1String(t) == QLatin1String("MOVCLI") ? "C" : "F")),
                                p);
        QString atual;
        while (q.next()) {
            const QString nf = q.value(0).toString().rightJustified(6, '0');
            if (nf != atual) {
                atual = nf;
                if (alterdata) {
                    linha(QStringLiteral("001") + nf + q.value(1).toDate().toString(QStringLiteral("ddMMyy")) + q.value(4).toString(), 528);
                    // The document's amounts are taken as the first item's times Itens, which
                    // holds because the fill gives all items the same price and base: 9 * 10 is
                    // written as 00000000009000.
                    linha(QStringLiteral("002") + numero(q.value(8).toDouble() * Itens) + numero(q.value(9).toDouble() * Itens), 1084);
                    linha(QStringLiteral("003") + q.value(3).toString() + q.value(2).toString(), 217);
                } else {
                    linha(QStringLiteral("|1|") + nf + QLatin1Char('|') + q.value(3).toString() + QStringLiteral("|55|1|")
                              + q.value(4).toString(),
                          300);
                }
            }
            if (alterdata)
                linha(QStringLiteral("010") + q.value(5).toString() + q.value(6).toString() + numero(q.value(8).toDouble()), 847);
            else
                linha(QStringLiteral("|1|") + nf + QLatin1Char('|') + q.value(5).toString() + QLatin1Char('|')
                          + q.value(7).toString() + QLatin1Char('|') + QString::number(q.value(8).toDouble(), 'f', 2),
                      150);
        }
        q.finish();
    }
    // Only the ALTERDATA side carries the coupon items; the plain SUPERSOFT lines end with the
    // documents.
    if (alterdata) {
        QSqlQuery& r = c.select(QStringLiteral("SELECT I.NF, I.NUMERODEFABRICACAO, I.CODIGO, I.VLVENDA, L.ISBN1 FROM R05 I "
                                               "LEFT JOIN LIVROS L ON L.NBOOK = I.CODIGO WHERE I.DATA BETWEEN ? AND ? AND "
                                               "I.FILIAL = ? ORDER BY I.NUMERODEFABRICACAO, I.DATA, I.NF, I.NITEM"),
                                p);
        while (r.next())
            linha(QStringLiteral("010") + r.value(2).toString() + r.value(4).toString() + numero(r.value(3).toDouble()), 847);
        r.finish();
    }
    return f.size();
}

long memoriaKB()
{
    // ru_maxrss is in kilobytes on Linux and is the peak since the process began. It does not fall
    // when memory is freed, so the figure of the engine measured second includes the peak of the
    // first.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void mede(db::Backend backend)
{
    bench::BaseMedida base(backend, preenche,
                           QStringLiteral("%1 notas, %2 itens, %3 participantes, %4 produtos, 3 ECF, 30 reduções, %5 itens de cupom")
                               .arg(Notas)
                               .arg(qint64(Notas) * Itens)
                               .arg(Partes * 2)
                               .arg(Produtos)
                               .arg(ItensCupom));
    db::Connection& c = base.c;
    nvx::testing::ScopedUi tela;
    QTemporaryDir pasta;
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    const long antes = memoriaKB();
    // The lambdas leave their file sizes here, since bench::mediana hands back only the time. The
    // next measure overwrites them, so bA and bS are copied out right after their own export.
    qint64 bytes = 0, bytesPlanos = 0;
    auto alterdata = [&] {
        fiscal_export::EstadoExportacao e = periodo(c, pasta.path());
        // QSaveFile writes to a temporary file and gives it the final name in commit, so the size
        // is asked for after that. A throw before commit leaves an earlier ALTERDATA.TXT as it
        // was.
        QSaveFile f(pasta.filePath(QStringLiteral("ALTERDATA.TXT")));
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        if (!fiscal_export::alterdata::ALTERDATA(c, e, s))
            throw std::runtime_error(qPrintable(tela.lastText()));
        f.commit();
        bytes = QFile(pasta.filePath(QStringLiteral("ALTERDATA.TXT"))).size();
    };
    // SUPERSOFT gets a folder of its own because tamanhoDaPasta adds up whatever files it finds;
    // ALTERDATA.TXT and the PLANO files in the other folder would be counted too.
    QTemporaryDir pastaSupersoft;
    auto supersoft = [&] {
        fiscal_export::EstadoExportacao e = periodo(c, pastaSupersoft.path());
        const fiscal_export::ResultadoArquivo r = fiscal_export::supersoft::SPED_SUPERSOFT(c, e);
        if (!r.gravado)
            throw std::runtime_error(qPrintable(r.mensagem));
        bytes = tamanhoDaPasta(pastaSupersoft.path());
    };
    alterdata(); // read once into the caches, as a working server holds the month
    // With NVX_BENCH_SAIDA the files of one run are kept in that folder (by engine), to
    // compare the bytes of two builds.
    if (const QString guarda = qEnvironmentVariable("NVX_BENCH_SAIDA"); !guarda.isEmpty()) {
        const QString destino = QDir(guarda).filePath(QLatin1String(motor));
        QDir().mkpath(destino);
        // QFile::copy does not write over an existing file, so the copy left by an earlier run is
        // removed first.
        QFile::remove(QDir(destino).filePath(QStringLiteral("ALTERDATA.TXT")));
        QFile::copy(pasta.filePath(QStringLiteral("ALTERDATA.TXT")), QDir(destino).filePath(QStringLiteral("ALTERDATA.TXT")));
        supersoft();
        for (const QFileInfo& f : QDir(pastaSupersoft.path()).entryInfoList(QDir::Files)) {
            QFile::remove(QDir(destino).filePath(f.fileName()));
            QFile::copy(f.filePath(), QDir(destino).filePath(f.fileName()));
        }
    }
    const double tA = bench::mediana(3, alterdata);
    const qint64 bA = bytes;
    const double tPA = bench::mediana(3, [&] { bytesPlanos = plano(c, pasta.filePath(QStringLiteral("PLANO.TXT")), true); });
    // The lower bound keeps a zero time out of the division. 300 ms against 200 ms gives 1.50x,
    // and a ratio of exactly 2 still counts as reaching the goal.
    const double rA = tA / std::max(tPA, 1e-9);
    std::printf("%-10s ALTERDATA: %.0f ms (%lld bytes); fluxo simples: %.0f ms (%lld bytes) (%.2fx); meta 2x: %s\n", motor, tA,
                bA, tPA, bytesPlanos, rA, rA <= 2 ? "atingida" : "não atingida");
    const double tS = bench::mediana(3, supersoft);
    const qint64 bS = bytes;
    const double tPS = bench::mediana(3, [&] { bytesPlanos = plano(c, pasta.filePath(QStringLiteral("PLANO2.TXT")), false); });
    const double rS = tS / std::max(tPS, 1e-9);
    std::printf("%-10s SUPERSOFT: %.0f ms (%lld bytes); fluxo simples: %.0f ms (%lld bytes) (%.2fx); meta 2x: %s\n", motor, tS,
                bS, tPS, bytesPlanos, rS, rS <= 2 ? "atingida" : "não atingida");
    // `antes` was read after the fill, so the gap between the two figures is what the exports and
    // plain runs added to the peak; equal figures mean they stayed below what the fill had used.
    std::printf("%-10s memória máxima: %ld MB (%ld MB antes das exportações)\n", motor, memoriaKB() / 1024, antes / 1024);
    std::fflush(stdout);
}

} // namespace

int main()
{
    return bench::medeNosDoisMotores(mede);
}
