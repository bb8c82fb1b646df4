// The fiscal inventory over a large branch, on SQLite and, when the test server is
// configured, PostgreSQL, in one run: 1,000,000 products of which 300,000 are stocked
// in the branch, 2,000,000 movement rows over two years (customer, supplier and
// branch items, cancellations, exams and consignments; one header in ten without an
// invoice). Sizes from NVX_BENCH_PRODUTOS, NVX_BENCH_ESTOCADOS, NVX_BENCH_MOVIMENTOS;
// NVX_BENCH_SO_SAIDAS leaves out the cut-off builds.
// Timed: the current inventory without a cut-off, side by side with one set-based
// statement that reckons the same DISP, EXAME, CONSIG and OUTS by the same rules into
// a scratch table (which the rows are then compared with); the cut-off a year back
// and the current inventory from it; the three outputs of the accounting inventory
// (report to PDF, workbook, CSV) beside the same rows, read beforehand, written by the
// writer alone (the same cells, the same bytes; each the median of three runs),
// with the peak memory after each. Each figure is printed with its goal.
#include "bench/basebench.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_saidalinhas.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/base/windows1252.h"
#include "platform/db/dberror.h"
#include "platform/db/forwardreader.h"
#include "platform/db/parallelread.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/sheet/escritorxlsx.h"
#include "stock/inventario/construcaoinventario.h"
#include "stock/inventario/regrasinventario.h"
#include "stock/inventario/saidainventario.h"
#include "stock/inventario/tfrmrinv2.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

using namespace nvx;
using namespace nvx::stock;

namespace {

const int Produtos = bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Estocados = bench::tamanho("NVX_BENCH_ESTOCADOS", 300000);
const int Movimentos = bench::tamanho("NVX_BENCH_MOVIMENTOS", 2000000);
constexpr int ItensPorCabecalho = 10;

QString de(const char* formula, const QString& x)
{
    return QString::fromLatin1(formula).replace(QStringLiteral("{x}"), x);
}

// The code of the k-th stocked product: the stocked ones are spread over the catalog.
QString estocado(const bench::Gerador& g, const QString& k)
{
    const int passo = std::max(1, Produtos / std::max(1, Estocados));
    return g.codigo(QStringLiteral("(%1) * %2").arg(k).arg(passo));
}

void preenche(db::Connection& c, const QDate& hoje)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    g.insere(c, Produtos, QStringLiteral("insert into livros (nbook, title, author, ano, edition, publisher, prcusto, list, moeda, tpprod)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'TITULO ' || x, 'AUTOR', '2020', '1', 'ED' || (x % 300), "
                                                             "case when x % 3 = 0 then 12.5 else 0 end, 40, 'R$', 'L'"));
    g.insere(c, Estocados, QStringLiteral("insert into estoque (nbook, filial, disp)"),
             estocado(g, QStringLiteral("x")) + QStringLiteral(", '001', case when x % 4 = 0 then 0 else 5 end"));
    // Customers 60%, suppliers 25%, branches 15% of the movements; dates over two years.
    const int cabCli = Movimentos * 6 / 10 / ItensPorCabecalho, cabFor = Movimentos * 25 / 100 / ItensPorCabecalho,
              cabFil = Movimentos * 15 / 100 / ItensPorCabecalho;
    struct Tabela {
        const char* tabela;
        int primeiro, cabecalhos;
        const char *op, *es, *parte, *opant, *qtde;
    };
    const Tabela tabelas[] = {
        // sale, exam, exam return, exam sale, event send, cancelled sale
        {"movcli", 1, cabCli, "case {x} % 10 when 0 then '1' when 1 then '3' when 2 then 'L' when 3 then 'E' when 4 then '0' else '2' end",
         "case when {x} % 10 = 1 then 'E' else 'S' end", "'C' || ({x} % 500)",
         "case {x} % 10 when 1 then '1' when 4 then '2' else '' end", "case when {x} % 10 = 4 then -1 else 1 + {x} % 3 end"},
        // purchase, consignment, consignment return, settlement
        {"movfor", 1 + cabCli, cabFor, "case {x} % 5 when 0 then '5' when 1 then '7' when 2 then 'M' else '6' end",
         "case when {x} % 5 = 1 then 'S' else 'E' end", "'F' || ({x} % 50)", "case when {x} % 5 = 1 then '5' else '' end",
         "1 + {x} % 3"},
        {"movfil", 1 + cabCli + cabFor, cabFil, "case when {x} % 2 = 0 then '9' else 'A' end",
         "case when {x} % 2 = 0 then 'S' else 'E' end", "case when {x} % 4 = 0 then 'DP' else '002' end", "''",
         "1 + {x} % 3"},
    };
    const QString dia = g.pg ? QStringLiteral("cast(? as timestamp) + ((x * 7) % 730) * interval '1 day'")
                             : QStringLiteral("datetime(?, '+' || ((x * 7) % 730) || ' days')");
    const QString x = QStringLiteral("x"), h = QStringLiteral("(x / %1)").arg(ItensPorCabecalho);
    for (const Tabela& tb : tabelas) {
        c.exec(g.com(tb.cabecalhos)
                   + QStringLiteral("insert into ctr (nped, op, es, cliforn, filial, nf, dtped) select x + %1, %2, %3, %4, "
                                    "'001', case when x % 10 = 9 then 0 else x + %1 end, %5")
                         .arg(tb.primeiro)
                         .arg(de(tb.op, x), de(tb.es, x), de(tb.parte, x), dia)
                   + g.serie(tb.cabecalhos),
               {QDateTime(hoje.addDays(-729), QTime(10, 0))});
        g.insere(c, qint64(tb.cabecalhos) * ItensPorCabecalho,
                 QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, opant, filial)").arg(QLatin1String(tb.tabela)),
                 QStringLiteral("%1 + %2, %3, %4, 0, %5, '001'")
                     .arg(h)
                     .arg(tb.primeiro)
                     .arg(estocado(g, QStringLiteral("((x % %1) * 1999) % %1").arg(Estocados)), de(tb.qtde, h), de(tb.opant, h)));
    }
    t.commit();
    if (c.dialect().isPostgres())
        c.exec(QStringLiteral("analyze"));
}

// The rules of the passes as CASE expressions over the item `m` and its header `c`.
QString listaSql(const char* codigos)
{
    QStringList l;
    for (const QString& s : QString::fromLatin1(codigos).split(QLatin1Char('|')))
        l << QLatin1Char('\'') + s + QLatin1Char('\'');
    return l.join(QLatin1Char(','));
}

QString expressaoInventario(TabelaMovimento tabela, int EfeitoInventario::*coluna)
{
    const QString q = QStringLiteral("m.qtde");
    const QString es = QStringLiteral("(case when c.es = 'E' then m.qtde else -m.qtde end)");
    QString e = QStringLiteral("(case");
    for (const RegraInventario& r : RegrasPassagens()) {
        if (r.tabela != tabela)
            continue;
        QStringList cond;
        if (*r.contaComo)
            cond << QStringLiteral("(c.op in (%1) or (c.op = '0' and m.opant in (%1)))").arg(listaSql(r.contaComo));
        if (*r.op)
            cond << QStringLiteral("c.op in (%1)").arg(listaSql(r.op));
        if (*r.opant)
            cond << QStringLiteral("m.opant in (%1)").arg(listaSql(r.opant));
        if (*r.baixa)
            cond << QStringLiteral("m.baixa in (%1)").arg(listaSql(r.baixa));
        if (*r.cliforn)
            cond << QStringLiteral("c.cliforn in (%1)").arg(listaSql(r.cliforn));
        if (*r.obs)
            cond << QStringLiteral("c.obs = '%1'").arg(QString::fromUtf8(r.obs));
        EfeitoInventario ef{false, r.disp, r.consig, r.exame, r.outs, r.detalhe};
        const int fator = ef.*coluna;
        QString valor = r.ignora ? QStringLiteral("0") : QStringLiteral("%1 * %2").arg(fator).arg(q);
        if (!r.ignora && coluna == &EfeitoInventario::disp)
            valor += QStringLiteral(" + ") + es;
        e += QStringLiteral(" when %1 then %2").arg(cond.join(QStringLiteral(" and ")), valor);
    }
    e += coluna == &EfeitoInventario::disp ? QStringLiteral(" else ") + es + QStringLiteral(" end)") : QStringLiteral(" else 0 end)");
    return e;
}

double segundos(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The median of three runs of `passo`, in seconds: the outputs take a fraction of a
// second, where one run says more of the machine's load than of the code.
double medianaDeTres(const std::function<void()>& passo)
{
    std::array<double, 3> tempos{};
    for (double& tempo : tempos) {
        QElapsedTimer t;
        t.start();
        passo();
        tempo = segundos(t);
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[1];
}

// The peak resident memory of the process so far, in MiB.
double picoMemoria()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void mede(db::Backend backend)
{
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite    ";
    nvx::testing::TempDatabase base(backend, nvx::testing::esquemaCompleto());
    db::Connection c;
    c.open(base.params());
    c.setSchema(&nvx::testing::esquemaCompleto());
    core::TDM dm(c);
    core::DM = &dm;
    const QDate hoje = QDate::currentDate();
    QElapsedTimer t;
    t.start();
    preenche(c, hoje);
    c.exec(QStringLiteral("insert into empresa (filial, nome) values ('001', 'LIVRARIA')"));
    std::printf("%s base de %d produtos, %d estocados, %d movimentos: %.1f s\n", motor, Produtos, Estocados, Movimentos,
                segundos(t));
    std::fflush(stdout);

    // The set-based statement: the same sums for every stocked product of the branch.
    c.exec(QStringLiteral("create table inv_conjunto (nbook varchar(6), disp integer, exame integer, consig integer, outs integer)"));
    QStringList partes;
    for (const auto& [tabela, itens] : {std::pair{TabelaMovimento::Fornecedor, "movfor"}, std::pair{TabelaMovimento::Cliente, "movcli"},
                                        std::pair{TabelaMovimento::Filial, "movfil"}})
        partes << QStringLiteral("select m.nbook, %1 as disp, %2 as exame, %3 as consig, %4 as outs from ctr c join %5 m on "
                                 "m.nped = c.nped where c.dtped < ? and c.filial = '001'%6")
                      .arg(expressaoInventario(tabela, &EfeitoInventario::disp), expressaoInventario(tabela, &EfeitoInventario::exame),
                           expressaoInventario(tabela, &EfeitoInventario::consig), expressaoInventario(tabela, &EfeitoInventario::outs),
                           QLatin1String(itens), tabela == TabelaMovimento::Filial ? QString() : QStringLiteral(" and c.nf > 0"));
    const QDateTime ate(hoje.addDays(1), QTime(0, 0));
    t.restart();
    c.exec(QStringLiteral("insert into inv_conjunto select nbook, sum(disp), sum(exame), sum(consig), sum(outs) from (%1) x "
                          "where nbook in (select nbook from estoque where filial = '001') group by nbook")
               .arg(partes.join(QStringLiteral(" union all "))),
           {ate, ate, ate});
    const double conjunto = segundos(t);
    std::printf("%s instrução única (somas de toda a filial): %.1f s\n", motor, conjunto);
    std::fflush(stdout);

    ParametrosInventario p;
    p.data = hoje;
    p.filial = QStringLiteral("001");
    t.restart();
    ResultadoInventario r = ConstrucaoInventario(c, p).executa();
    const double atual = segundos(t);
    const int linhas = c.scalar(QStringLiteral("select count(*) from movest")).toInt();
    const int diferentes =
        c.scalar(QStringLiteral("select count(*) from movest e join inv_conjunto s on s.nbook = e.nbook where e.disp <> s.disp "
                                "or e.exame <> s.exame or e.consig <> s.consig or e.outs <> s.outs"))
            .toInt();
    const double razao = atual / std::max(conjunto, 1e-9);
    std::printf("%s inventário atual sem corte: %.1f s (%s), %d linhas, %d diferentes da instrução única, %.2fx a "
                "instrução única; meta 3x e 10 min: %s\n",
                motor, atual, qPrintable(r.mensagem), linhas, diferentes, razao,
                razao <= 3 && atual < 600 ? "atingida" : "não atingida");
    std::fflush(stdout);

    // The cut-off a year back, then the current inventory from it (left out under
    // NVX_BENCH_SO_SAIDAS, which times the outputs of the first build).
    if (qEnvironmentVariableIsEmpty("NVX_BENCH_SO_SAIDAS")) {
        p.data = hoje.addDays(-365);
        p.especie = EspecieInventario::Corte;
        t.restart();
        r = ConstrucaoInventario(c, p).executa();
        std::printf("%s posição de corte de um ano atrás: %.1f s (%s), %d linhas\n", motor, segundos(t), qPrintable(r.mensagem),
                    c.scalar(QStringLiteral("select count(*) from est_corte")).toInt());
        const int semNota = c.scalar(QStringLiteral("select count(*) from ctr c join movcli m on m.nped = c.nped where c.nf = 0 and "
                                                    "c.dtped >= ?"), {QDateTime(hoje.addDays(-364), QTime(0, 0))}).toInt()
            + c.scalar(QStringLiteral("select count(*) from ctr c join movfor m on m.nped = c.nped where c.nf = 0 and c.dtped >= ?"),
                       {QDateTime(hoje.addDays(-364), QTime(0, 0))}).toInt();
        p.data = hoje;
        p.especie = EspecieInventario::Geral;
        t.restart();
        r = ConstrucaoInventario(c, p).executa();
        const double comCorte = segundos(t);
        std::printf("%s inventário atual a partir do corte: %.1f s (%s), %d linhas, %d itens sem nota depois do corte "
                    "deixados de fora; meta 3 min: %s\n",
                    motor, comCorte, qPrintable(r.mensagem), c.scalar(QStringLiteral("select count(*) from movest")).toInt(),
                    semNota, comCorte < 180 ? "atingida" : "não atingida");
        std::fflush(stdout);
    }

    // The outputs of the accounting inventory over every row, and the writer alone.
    QTemporaryDir dir;
    FonteInventario f;
    f.filial = QStringLiteral("001");
    f.porCodigo = true;
    std::vector<LinhaSaidaInventario> memoria;
    LeLinhasInventario(c, f, [&](const LinhaSaidaInventario& l) { memoria.push_back(l); });
    const double xlsxSo = medianaDeTres([&] {
        sheet::EscritorXlsx x(dir.filePath(QStringLiteral("so.xlsx")), true);
        x.novaPlanilha();
        int lin = 2;
        for (const LinhaSaidaInventario& l : memoria) {
            if (l.sdant < 1)
                continue;
            x.escreve(lin, 0, l.nbook, sheet::EscritorXlsx::Estilo::Texto);
            x.escreve(lin, 1, l.ncm, sheet::EscritorXlsx::Estilo::Texto);
            x.escreve(lin, 2, l.titulo, sheet::EscritorXlsx::Estilo::Texto);
            x.escreve(lin, 3, QStringLiteral("UN"), sheet::EscritorXlsx::Estilo::Texto);
            x.escreve(lin, 4, l.sdant);
            x.escreve(lin, 5, l.preco, sheet::EscritorXlsx::Estilo::Decimal2);
            x.escreve(lin, 6, ValorInventario(l.sdant, l.preco), sheet::EscritorXlsx::Estilo::Decimal2);
            ++lin;
        }
        x.fecha();
    });
    const double csvSo = medianaDeTres([&] {
        QSaveFile s(dir.filePath(QStringLiteral("so.csv")));
        s.open(QIODevice::WriteOnly);
        Bib::LinhaCsv linha;
        for (const LinhaSaidaInventario& l : memoria)
            if (l.sdant > 0) {
                for (const QString& campo : {l.nbook, l.ncm, l.titulo, QStringLiteral("UN"), QString::number(l.sdant),
                                             Bib::FormataNumero("###,##0.00", l.preco),
                                             Bib::FormataNumero("###,##0.00", ValorInventario(l.sdant, l.preco))})
                    linha.campo(campo);
                s.write(linha.termina());
            }
        s.commit();
    });
    const size_t emMemoria = memoria.size();
    // Limits of the ranges of a CSV read in parts placed from the rows themselves, the
    // same number of rows in each (the reading chooses them from a sample).
    QStringList limitesExatos;
    const int partesCsv = db::parallelReadParts();
    for (int i = 1; i < 4 * partesCsv && !memoria.empty(); ++i)
        limitesExatos << memoria[memoria.size() * size_t(i) / size_t(4 * partesCsv)].nbook;
    memoria.clear();
    memoria.shrink_to_fit();
    const double antes = picoMemoria();
    const double xlsx = medianaDeTres([&] {
        GravaPlanilhaInventario(c, f, TipoRelatorioInventario::Contabil, dir.filePath(QStringLiteral("inv.xlsx")),
                                QStringLiteral("LIVRARIA"), hoje.toString(QStringLiteral("dd/MM/yy")));
    });
    const double depoisXlsx = picoMemoria();
    // The session's first CSV opens the connections it reads in parts through; the
    // median is of the three after it, which find them open.
    QElapsedTimer primeiro;
    primeiro.start();
    GravaCsvInventario(c, f, TipoRelatorioInventario::Contabil, dir.filePath(QStringLiteral("inv.csv")));
    const double csvPrimeiro = segundos(primeiro);
    const double csv = medianaDeTres(
        [&] { GravaCsvInventario(c, f, TipoRelatorioInventario::Contabil, dir.filePath(QStringLiteral("inv.csv"))); });
    const double depoisCsv = picoMemoria();
    // The same file read whole by one connection (as before the parts), and read in
    // parts from the exact limits; every file byte for byte the writer's alone.
    const double csvInteiro = medianaDeTres([&] {
        GravaCsvInventarioEmPartes(c, f, TipoRelatorioInventario::Contabil, dir.filePath(QStringLiteral("inteiro.csv")), {}, 0);
    });
    const double csvExato = medianaDeTres([&] {
        GravaCsvInventarioEmPartes(c, f, TipoRelatorioInventario::Contabil, dir.filePath(QStringLiteral("exato.csv")),
                                   limitesExatos, partesCsv);
    });
    const double depoisPartes = picoMemoria();
    const auto bytes = [&](const char* nome) {
        QFile a(dir.filePath(QLatin1String(nome)));
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    };
    const QByteArray arquivoCsv = bytes("inv.csv");
    const bool iguais = arquivoCsv.mid(arquivoCsv.indexOf("\r\n") + 2) == bytes("so.csv") && arquivoCsv == bytes("inteiro.csv")
        && arquivoCsv == bytes("exato.csv");
    // The rows alone as the engine gives them, every field touched, for the share of
    // the outputs' time that is the statement's.
    const double soLeitura = medianaDeTres([&] {
        qint64 soma = 0;
        db::readForward(c, QStringLiteral("select nbook, ncm, titulo, sdant, consig, exame, outs, disp, preco from movest "
                                          "where filial = ? order by nbook"),
                        {f.filial}, [&](const db::ForwardRow& r) {
                            for (int i = 0; i < 3; ++i)
                                soma += r.bytes(i).size();
                            for (int i = 3; i < 9; ++i)
                                soma += r.integer(i);
                        });
    });
    std::printf("%s planilha de %lld linhas: %.0f ms, o escritor sozinho %.0f ms (%.2fx; meta 1,5x: %s); pico de memória "
                "%.0f -> %.0f MiB\n",
                motor, qlonglong(emMemoria), 1000 * xlsx, 1000 * xlsxSo, xlsx / std::max(xlsxSo, 1e-9),
                xlsx <= 1.5 * xlsxSo ? "atingida" : "não atingida", antes, depoisXlsx);
    std::printf("%s CSV: %.0f ms, o escritor sozinho %.0f ms (%.2fx; meta 1,5x: %s); o primeiro da sessão %.0f ms (%.2fx); "
                "pico de memória %.0f MiB\n",
                motor, 1000 * csv, 1000 * csvSo, csv / std::max(csvSo, 1e-9), csv <= 1.5 * csvSo ? "atingida" : "não atingida",
                1000 * csvPrimeiro, csvPrimeiro / std::max(csvSo, 1e-9), depoisCsv);
    std::printf("%s CSV lido inteiro por uma conexão: %.0f ms (%.2fx); em %d partes dos limites exatos: %.0f ms (%.2fx); "
                "pico de memória %.0f MiB; arquivos iguais ao do escritor sozinho: %s\n",
                motor, 1000 * csvInteiro, csvInteiro / std::max(csvSo, 1e-9), partesCsv, 1000 * csvExato,
                csvExato / std::max(csvSo, 1e-9), depoisPartes, iguais ? "sim" : "NÃO");
    std::printf("%s as linhas lidas sozinhas: %.0f ms\n", motor, 1000 * soLeitura);
    std::fflush(stdout);
    t.restart();
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select nbook, titulo, ncm, sdant, consig, exame, outs, disp, preco from movest order by nbook"));
        q.open();
        TFrmRInv2 rel(q, QStringLiteral("Inventário: ") + hoje.toString(QStringLiteral("dd/MM/yy")));
        rel.QR.exportPdf(dir.filePath(QStringLiteral("inv.pdf")));
    }
    std::printf("%s relatório em PDF: %.1f s; pico de memória %.0f MiB\n", motor, segundos(t), picoMemoria());
    std::fflush(stdout);
    core::DM = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    nvx::testing::ensureApplication();
    try {
        // NVX_BENCH_SO_SERVIDOR: the server alone.
        if (qEnvironmentVariableIsEmpty("NVX_BENCH_SO_SERVIDOR"))
            mede(db::Backend::SQLite);
        if (nvx::testing::postgresConfigured())
            mede(db::Backend::PostgreSQL);
        else
            std::printf("PostgreSQL   sem servidor de teste configurado (NVX_TEST_PG_HOST)\n");
    } catch (const db::DbError& e) {
        std::printf("falha: %s\n", qPrintable(e.messageWithDetail()));
        return 1;
    }
    return 0;
}
