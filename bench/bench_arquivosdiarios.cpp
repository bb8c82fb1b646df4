// The daily files of the catalog services over a shop's year, on SQLite and, when the
// test server is configured, PostgreSQL, in one run (sizes scaled by
// NVX_BENCH_OPERACOES): the BookInfo files of ten days (about 5,000 sales with their
// items) with the branch's 300,000 stock rows, and the Esphera file of four months
// (about 60,000 sales), each as the median of a few runs beside the same rows read by
// plain statements and the same kind of lines written through QFile alone.
// Goal: within 2 times.
#include "bench/basebench.h"
#include "bench/basevendas.h"
#include "bench/medicao.h"
#include "exchange/daily_files/arquivoesphera.h"
#include "exchange/daily_files/arquivosbookinfo.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace nvx;

namespace {

using namespace bench::vendas;

// The rows of `sql` written as comma-separated lines to `caminho` through QFile alone.
int escreveLinhas(db::Connection& c, const QString& sql, const QVariantList& params, const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("arquivo");
    QSqlQuery& q = c.select(sql, params);
    const int colunas = q.record().count();
    int n = 0;
    while (q.next()) {
        QByteArray linha;
        for (int i = 0; i < colunas; ++i) {
            if (i)
                linha += ',';
            linha += '"' + q.value(i).toString().toUtf8() + '"';
        }
        f.write(linha + "\r\n");
        ++n;
    }
    q.finish();
    return n;
}

void mede(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    bench::BaseMedida base(backend, preencheVendas,
                           QStringLiteral("%1 operações, %2 itens, %3 linhas de estoque")
                               .arg(Operacoes)
                               .arg(qint64(Operacoes) * ItensPorOperacao)
                               .arg(Estoque));
    db::Connection& c = base.c;
    QTemporaryDir pasta;
    const int vezes = 3;
    const QDate inicio = Inicio.addDays(100), fim = Inicio.addDays(109);
    const QVariantList periodo{inicio, fim.addDays(1), QStringLiteral("001")};
    const QString vendas = QStringLiteral("c.op in ('2','I','L') and (c.bx is null or c.bx <> '0') and c.dtped >= ? and "
                                          "c.dtped < ? and c.filial = ?");

    exchange::ArquivosBookInfo a(c, pasta.path(), QStringLiteral("001"));
    a.PreparaPastas();
    a.Config(fim, QDateTime::currentDateTime());
    const double programa = bench::mediana(vezes, [&] { a.Cria(fim, inicio); });
    int linhas = 0;
    const double baseTempo = bench::mediana(vezes, [&] {
        const QString p = pasta.path() + QStringLiteral("/base");
        linhas = escreveLinhas(c, QStringLiteral("select l.nbook, l.isbn1, l.title, l.cst, l.subj1, l.statcd, l.publisher from livros l "
                                                 "where l.nbook in (select m.nbook from ctr c join movcli m on m.nped = c.nped "
                                                 "where ") + vendas + QStringLiteral(")"),
                               periodo, p + QStringLiteral("1"));
        linhas += escreveLinhas(c, QStringLiteral("select c.nped, c.caixa, c.dtped, c.hora, c.vlped, c.bx from ctr c where ") + vendas,
                                periodo, p + QStringLiteral("2"));
        linhas += escreveLinhas(c, QStringLiteral("select c.nped, c.caixa, m.nbook, l.isbn1, m.qtde, m.prlista, m.vlvenda from ctr c "
                                                  "join movcli m on m.nped = c.nped join livros l on l.nbook = m.nbook where ") + vendas,
                                periodo, p + QStringLiteral("3"));
        linhas += escreveLinhas(c, QStringLiteral("select c.nped, c.caixa, c.dtped, c.hora, c.op from ctr c where c.dtped >= ? and "
                                                  "c.dtped < ? and c.filial = ? and (c.op = '2' or (c.op = '0' and c.bx = '2'))"),
                                periodo, p + QStringLiteral("4"));
        linhas += escreveLinhas(c, QStringLiteral("select c.nped, m.nbook, l.isbn1, l.title, m.prunit, m.qtde from ctr c join movcli m "
                                                  "on m.nped = c.nped join livros l on l.nbook = m.nbook where c.dtped >= ? and "
                                                  "c.dtped < ? and c.filial = ? and c.op = '4'"),
                                periodo, p + QStringLiteral("5"));
        linhas += escreveLinhas(c, QStringLiteral("select e.nbook, l.isbn1, l.title, e.disp, e.dtatu from estoque e join livros l "
                                                  "on l.nbook = e.nbook where e.filial = ? and e.disp > 0"),
                                {QStringLiteral("001")}, p + QStringLiteral("6"));
    });
    std::printf("%-10s %-34s %7d linhas %9.1f ms  (base %8.1f ms)  razão %5.2f <= 2  %s\n", motor, "BookInfo de dez dias", linhas,
                programa, baseTempo, programa / std::max(baseTempo, 0.001), programa <= 2 * baseTempo ? "atendida" : "NAO atendida");

    exchange::ArquivoEsphera e(c, pasta.path(), QStringLiteral("001"));
    const QDate eInicio = Inicio.addDays(120), eFim = Inicio.addDays(239);
    int n = 0;
    const double esphera = bench::mediana(vezes, [&] {
        // Each run on a day of its own, as the first run of a day writes it.
        e.Config(QDate(2000, 1, 1).addDays(n++));
        e.Cria(eFim, eInicio);
    });
    const double espheraBase = bench::mediana(vezes, [&] {
        linhas = escreveLinhas(c, QStringLiteral("select nped, dtped, hora, vlped, op, bx from ctr where dtped >= ? and dtped < ? and "
                                                 "filial = ? and vlped > 0 and (op in ('2','I','L','4') or bx in ('2','I','L','4'))"),
                               {eInicio, eFim.addDays(1), QStringLiteral("001")}, pasta.path() + QStringLiteral("/esphera"));
    });
    std::printf("%-10s %-34s %7d linhas %9.1f ms  (base %8.1f ms)  razão %5.2f <= 2  %s\n", motor, "Esphera de quatro meses", linhas,
                esphera, espheraBase, esphera / std::max(espheraBase, 0.001), esphera <= 2 * espheraBase ? "atendida" : "NAO atendida");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::medeNosDoisMotores(mede);
}
