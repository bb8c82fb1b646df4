// The export files of the event computer, on SQLite and, when the test server is
// configured, PostgreSQL, in one run, each beside the same rows read by plain
// statements and written with QFile:
// - the congress sales file "VD" of a period with 20,000 sales and 200,000 item rows,
//   with a receivable, a cash row and an invoice per sale (goals: within 1.5 times, and
//   under 20 s on PostgreSQL);
// - the coupon registers file "VCX" of 100,000 register rows, their states moved to 3
//   (goal: within 1.5 times).
// Each time is the median of five runs (NVX_BENCH_VEZES), each ratio the median of the
// runs' own ratios, the routine and its baseline timed one after the other in each run,
// so that the load of the machine weighs on both alike. On PostgreSQL the generated
// tables are vacuumed and analysed, as the server's autovacuum leaves a table that has
// been written, so that no run is the first to read rows nobody has read and none
// meets a vacuum started by the bench's own writes; the coupon registers' runs also
// print how many of the export's state changes stayed in their page (HOT), the WAL an
// export writes and the server's time of the marking statements.
#include "bench/medicao.h"
#include "core/testing/esquemas.h"
#include "mail/geradoresexportacao.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace nvx;

namespace {

constexpr int Vendas = 20000, ItensPorVenda = 10, Registros = 100000;
const QDate kInicioBench(2024, 3, 1), kFimBench(2024, 3, 31);

const int Vezes = std::max(1, qEnvironmentVariableIsSet("NVX_BENCH_VEZES") ? qEnvironmentVariableIntValue("NVX_BENCH_VEZES") : 5);

struct BaseExportacao {
    explicit BaseExportacao(db::Backend backend) : db(backend, nvx::testing::esquemaCompleto())
    {
        c.open(db.params());
        c.setSchema(&nvx::testing::esquemaCompleto());
    }
    nvx::testing::TempDatabase db;
    db::Connection c;
};

// PostgreSQL: `tabelas` (all when empty) vacuumed and analysed, as autovacuum leaves them.
void assenta(db::Connection& c, const QString& tabelas = QString())
{
    if (c.backend() == db::Backend::PostgreSQL)
        c.exec(QStringLiteral("vacuum analyze ") + tabelas);
}

// 1 .. n as the rows of "n(i)", on both engines.
QString serie(int n)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(n);
}

void preencheVendas(db::Connection& c)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, endereco, cidade, estado, cep, cgc) ") + serie(1000)
           + QStringLiteral("select cast(100000 + i as text), 'C', 'CLIENTE ' || i, 'RUA ' || i, 'SAO PAULO', 'SP', "
                            "'01001-000', '123.456.789-09' from n"));
    const QDateTime dia(QDate(2024, 3, 15), QTime(10, 30));
    c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, es, usuario, dtped, hora, vlped, fpg, parc, vendedor) ")
               + serie(Vendas)
               + QStringLiteral("select i, '2', cast(100000 + i % 1000 + 1 as text), 'C', 'S', 'CAIXA1', ?, '10:30', "
                                "100.5, 'R$', 1, 'VEND1' from n"),
           {dia});
    c.exec(QStringLiteral("insert into movcli (nped, nbook, di, tpprod, prcusto, qtde, prlista, prunit, desconto, vlvenda) ")
           + serie(Vendas * ItensPorVenda)
           + QStringLiteral("select (i - 1) / %1 + 1, cast(100000 + i % 5000 as text), 'D', 'LIV', 5, 1, 12, 10.05, 0, "
                            "10.05 from n")
                 .arg(ItensPorVenda));
    c.exec(QStringLiteral("insert into movfin (nped, fpg, dc, vlpgto, banco, ndocto, compl, descricao, dtpgto, baixa) ")
               + serie(Vendas) + QStringLiteral("select i, 'BL', 'C', 100.5, '341', 'DOC' || i, '1/1', 'BOLETO', ?, 'N' from n"),
           {QDate(2024, 4, 15)});
    c.exec(QStringLiteral("insert into caixa (nped, fpg, dc, ndocto, compl, valor, descricao, dtvencto) ") + serie(Vendas)
               + QStringLiteral("select i, 'R$', 'C', 'CX' || i, '1', 100.5, 'VENDA EVENTO', ? from n"),
           {QDate(2024, 3, 15)});
    c.exec(QStringLiteral("insert into nfiscal (nped, es, dtemissao, codfiscal, natop, uf, vlcontabil, baseicms, impicms, "
                          "impipi, vlfrete, vlseg, vlacess, totprod, desconto, tpnf) ")
               + serie(Vendas)
               + QStringLiteral("select i, 'S', ?, '5102', 'VENDA', 'SP', 100.5, 100.5, 18.09, 0, 0, 0, 0, 100.5, 0, 'NE' "
                                "from n"),
           {QDate(2024, 3, 15)});
    t.commit();
}

void preencheRegistros(db::Connection& c)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into r01 (filial, numerodefabricacao, caixa, numerosequencialdoecf) values ('001', "
                          "'BE0123456789', '01', 1)"));
    // Items and payments of the coupons: three fifths and two fifths of the rows.
    const int itens = Registros * 3 / 5, pagamentos = Registros - itens;
    c.exec(QStringLiteral("insert into r05 (filial, nped, nitem, numerodefabricacao, caixa, canc, ccf, codigo, data, descitem, "
                          "descricao, mfadicional, modelodoecf, nf, numerodousuario, qtde, stsinc, totalizadorparcial, "
                          "unidade, vlunit, vlvenda) ")
               + serie(itens)
               + QStringLiteral("select '001', (i - 1) / 3 + 1, (i - 1) % 3 + 1, 'BE0123456789', '01', 'N', i % 999999, "
                                "'9788535902778', ?, 0, 'LIVRO DE TESTE', ' ', 'MP-4000', i % 999999, '1', 1, 0, 'T18,00', "
                                "'UN', 25.5, 25.5 from n"),
           {QDate(2024, 3, 15)});
    c.exec(QStringLiteral("insert into r07 (filial, numerodefabricacao, nreg, caixa, ccf, data, gnf, indicadorestorno, "
                          "meiopgto, mfadicional, modelodoecf, nf, nped, numerodousuario, stsinc, tipo, vlestorno, vlpgto) ")
               + serie(pagamentos)
               + QStringLiteral("select '001', 'BE0123456789', i, '01', i % 999999, ?, 0, 'N', 'Dinheiro', ' ', 'MP-4000', "
                                "i % 999999, i, '1', 0, '1', 0, 76.5 from n"),
           {QDate(2024, 3, 15)});
    t.commit();
}

// The same rows read by plain forward-only statements and written, a line per row,
// with QFile.
void leEGrava(db::Connection& c, const QStringList& consultas, const QVariantList& parametros, const QString& caminho)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    for (const QString& sql : consultas) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant& p : parametros)
            if (sql.contains(QLatin1Char('?')))
                q.addBindValue(c.toDb(p));
        q.exec();
        const int n = q.record().count();
        QByteArray linha;
        while (q.next()) {
            linha.clear();
            for (int i = 0; i < n; ++i) {
                linha += q.value(i).toString().toLatin1();
                linha += ';';
            }
            linha += "\r\n";
            f.write(linha);
        }
    }
}

double cronometra(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of the runs' ratios of `rotina` to `base`.
double razao(const std::vector<double>& rotina, const std::vector<double>& base)
{
    std::vector<double> r;
    for (size_t i = 0; i < rotina.size(); ++i)
        r.push_back(rotina[i] / std::max(base[i], 0.001));
    return mediana(r);
}

void linhaBench(const char* motor, const QString& medida, double ms, const QString& meta, bool atendida)
{
    std::printf("%-10s %-58s %9.1f ms   %-28s %s\n", motor, qPrintable(medida), ms, qPrintable(meta),
                atendida ? "atendida" : "NAO atendida");
    std::fflush(stdout);
}

void medeVendas(db::Backend backend, const char* motor)
{
    BaseExportacao b(backend);
    preencheVendas(b.c);
    assenta(b.c);
    const QString arquivo = b.db.folder() + QStringLiteral("VD310324.TXT");
    std::vector<double> exporta, direto;
    for (int i = 0; i < Vezes; ++i) {
        exporta.push_back(cronometra([&] {
            if (!mail::GeraExpVendaCongresso(b.c, arquivo, kInicioBench, kFimBench, QDate(2024, 4, 1)).gerado)
                std::printf("falhou\n");
        }));
        direto.push_back(cronometra([&] {
            const QString onde = QStringLiteral(" where x.nped in (select nped from ctr where op = '2' and dtped >= ? and dtped < ?)"
                                                " order by x.nped");
            leEGrava(b.c,
                     {QStringLiteral("select * from ctr c left join cliforn cf on cf.tipo = 'C' and cf.codigo = c.cliforn "
                                     "where c.op = '2' and c.dtped >= ? and c.dtped < ? order by c.nped"),
                      QStringLiteral("select * from movcli x") + onde, QStringLiteral("select * from movfin x") + onde,
                      QStringLiteral("select * from caixa x") + onde, QStringLiteral("select * from nfiscal x") + onde},
                     {QDateTime(kInicioBench, QTime(0, 0)), QDateTime(kFimBench.addDays(1), QTime(0, 0))},
                     b.db.folder() + QStringLiteral("direto.txt"));
        }));
    }
    const double e = mediana(exporta), d = mediana(direto), r = razao(exporta, direto);
    linhaBench(motor, QStringLiteral("vendas em congresso: 20.000 vendas, 200.000 itens"), e,
               QStringLiteral("razão %1 <= 1,5").arg(r, 0, 'f', 2), r <= 1.5);
    linhaBench(motor, QStringLiteral("  leitura e gravação simples"), d, QString(), true);
    if (backend == db::Backend::PostgreSQL)
        linhaBench(motor, QStringLiteral("vendas em congresso no servidor"), e, QStringLiteral("< 20 s"), e < 20000);
}

void medeRegistros(db::Backend backend, const char* motor)
{
    BaseExportacao b(backend);
    preencheRegistros(b.c);
    const bool servidor = backend == db::Backend::PostgreSQL;
    const QString arquivo = b.db.folder() + QStringLiteral("VCX310324.TXT");
    std::vector<double> exporta, direto, wal;
    const auto posicaoWal = [&] {
        return servidor ? b.c.scalar(QStringLiteral("select pg_current_wal_insert_lsn() - '0/0'::pg_lsn")).toDouble() : 0.0;
    };
    // Every row back at 0, the versions the reset leaves behind cleared as the
    // server's vacuum clears them: each run starts from rows as they are written.
    const auto zera = [&] {
        for (const char* t : {"r05", "r07"})
            b.c.exec(QStringLiteral("update %1 set stsinc = 0").arg(QLatin1String(t)));
        assenta(b.c, QStringLiteral("r05, r07"));
    };
    for (int i = 0; i < Vezes; ++i) {
        zera();
        const double antes = posicaoWal();
        exporta.push_back(cronometra([&] {
            if (!mail::GeraExpVCX(b.c, arquivo, QStringLiteral("001"), QDate(2024, 4, 1)).gerado)
                std::printf("falhou\n");
        }));
        wal.push_back((posicaoWal() - antes) / (1024 * 1024));
        direto.push_back(cronometra([&] {
            leEGrava(b.c,
                     {QStringLiteral("select * from r01"), QStringLiteral("select * from r05 order by filial, numerodefabricacao, nped, nitem"),
                      QStringLiteral("select * from r07 order by filial, numerodefabricacao, nreg")},
                     {}, b.db.folder() + QStringLiteral("direto.txt"));
        }));
    }
    const double e = mediana(exporta), d = mediana(direto), r = razao(exporta, direto);
    linhaBench(motor, QStringLiteral("registros do cupom: 100.000 linhas, estados a 3"), e,
               QStringLiteral("razão %1 <= 1,5").arg(r, 0, 'f', 2), r <= 1.5);
    linhaBench(motor, QStringLiteral("  leitura e gravação simples"), d, QString(), true);
    if (!servidor)
        return;
    for (const char* t : {"r05", "r07"})
        bench::imprimeAtualizacoes(b.c, t, "das exportações");
    std::printf("PostgreSQL WAL de uma exportação %.1f MB\n", mediana(wal));
    // The server's own time of each marking statement, from rows at 0 as a run
    // starts, in a transaction undone.
    zera();
    db::Transaction t(b.c);
    for (const auto& [tabela, ordem] : {std::pair{"r05", "filial, numerodefabricacao, nped, nitem"},
                                        std::pair{"r07", "filial, numerodefabricacao, nreg"}}) {
        QSqlQuery q(b.c.database());
        q.exec(QStringLiteral("explain (analyze, format json) with tomadas as (update %1 set stsinc = 3 where stsinc in "
                              "(0, 1) returning *) select * from tomadas order by %2")
                   .arg(QLatin1String(tabela), QLatin1String(ordem)));
        const QString plano = q.next() ? q.value(0).toString() : QString();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\"Execution Time\": ([0-9.]+)")).match(plano);
        std::printf("PostgreSQL %s marcada e lida no servidor em %s ms\n", tabela, qPrintable(m.captured(1)));
    }
    std::fflush(stdout);
}

} // namespace

int main()
{
    nvx::testing::ensureApplication();
    for (db::Backend backend : nvx::testing::testBackends()) {
        const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
        medeVendas(backend, motor);
        medeRegistros(backend, motor);
    }
    return 0;
}
