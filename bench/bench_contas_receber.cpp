// The receivables query, report and spreadsheet, and the receipt list, over a large
// receivables base (2,000,000 MOVFIN rows by default, size in NVX_BENCH_MOVFIN, with
// 200,000 customer titles due in the year), on SQLite and, when the test server is
// configured, PostgreSQL:
// - "Contas a Receber" over the year grouped by customer to PDF, beside the plain
//   statement and the report engine on the same rows;
// - the same rows to .xlsx, beside the spreadsheet writer writing them alone, with
//   the resident memory the run added ("mem_mb", flat in the row count);
// - the receipt query's list of a year's 50,000 receipts beside its plain statement.
// Each measured run gives its ratio to its baseline ("x_base").
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "core/testing/esquemas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/reportband.h"
#include "platform/sheet/escritorxlsx.h"
#include "receivables/contasreceber.h"
#include "receivables/planilhacobranca.h"
#include "receivables/tfrmconsrec.h"
#include "receivables/tfrmrcrec.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <unistd.h>

using namespace nvx;
using namespace nvx::receivables;

namespace {

const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
// The titles are a tenth of the rows and not an addition to them: of 2,000,000, preencheMovfin
// writes 1,800,000 and the titles are the other 200,000.
const int Titulos = Linhas / 10, Recibos = 50000, Clientes = 20000;

// The two names differ by one letter: `bases` keeps the databases, one per engine, and `base` the
// mean times of the baseline runs by name, which the measured runs read later.
nvx::bench::BaseBench bases[2];
std::map<std::string, double> base[2];

// The second number of statm is the resident set in pages: 25,600 pages of 4,096 bytes give 100
// MB. The result is 0 when the file cannot be opened or does not start with two numbers.
double residenteMB()
{
    long paginas = 0, residente = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residente) != 2)
            residente = 0;
        std::fclose(f);
    }
    return residente * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QString dia(const nvx::bench::Gerador& g, const QString& dias)
{
    return g.pg ? QStringLiteral("(date '2026-01-01' + (%1))").arg(dias)
                : QStringLiteral("date('2026-01-01', '+' || (%1) || ' days')").arg(dias);
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    nvx::bench::preencheMovfin(c, Linhas - Titulos, 50000);
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    g.insere(c, Clientes,
             QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, ENDERECO, NUM, BAIRRO, CIDADE, ESTADO, CEP, TELRES, "
                            "EMAIL)"),
             g.codigo(QStringLiteral("800000 + x"))
                 + QStringLiteral(", 'C', 'CLIENTE DA LIVRARIA', 'F', 'Rua das Flores', '45', 'Tijuca', 'Rio de Janeiro', "
                                  "'RJ', '20500-100', '2123456789', 'cliente@exemplo.com.br'"));
    // These rows meet the criteria of abrePlano: branch 001, 'BR', BAIXA 'N', no NOMINAL, and
    // dates from 1 January to 31 December 2026, as x % 365 runs from 0 to 364. Each of the 20,000
    // customers gets 10 titles by default. The three texts go in with one arg call, because a
    // further arg on the result would take the %01 of printf's '%010d' for a place marker.
    g.insere(c, Titulos,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, COMPL, FPG, BAIXA, DC, VLPGTO, VLVENCTO, "
                            "DTPGTO, DTVENCTO, DTLCTO, NDOCTO, NROBANCO)"),
             QStringLiteral("'C', %1, '001', 1000000 + x, 200000 + x, 1 + x % 3, 'BR', 'N', 'C', 100 + x % 50, 100, %2, %2, "
                            "'2025-12-01', %3, %3")
                 .arg(g.codigo(QStringLiteral("800000 + x % %1").arg(Clientes)), dia(g, QStringLiteral("x % 365")),
                      g.pg ? QStringLiteral("lpad(x::text, 10, '0')") : QStringLiteral("printf('%010d', x)")));
    // Branch, year and customer codes all fall within what the two receipt runs select, so both
    // must list exactly Recibos rows and report a failure for another count.
    g.insere(c, Recibos,
             QStringLiteral("INSERT INTO CTRREC (RECIBO, CLIENTE, DTCAD, VALOR, DESCRICAO, FILIAL, USUARIO)"),
             QStringLiteral("1 + x, %1, %2, 100, 'BAIXA', '001', 'BENCH'")
                 .arg(g.codigo(QStringLiteral("800000 + x % %1").arg(Clientes)), dia(g, QStringLiteral("x % 365"))));
    c.commit();
    // Run after the commit, over the complete tables, so that the planner works from their real
    // sizes on both sides of each comparison.
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return false;
    core::principal().vFilial = QStringLiteral("001");
    return true;
}

// Asking the map for a name not stored yet creates it with 0, so a measured run finds a usable
// time only when its baseline has run before it on the same engine.
double& baseDe(db::Backend backend, const char* nome)
{
    return base[nvx::bench::motor(backend)][nome];
}

CriteriosCcrec ano()
{
    CriteriosCcrec c;
    c.inicio = QDate(2026, 1, 1);
    c.fim = QDate(2026, 12, 31);
    c.grupo = 1;
    c.filial = QStringLiteral("001");
    return c;
}

// The statement as a plain query: the same columns, criteria and order.
void abrePlano(db::Query& q)
{
    // The criteria must stay in step with ano(), or the baseline covers other rows than the
    // measured run. The order by customer brings together the rows of each report group, and the
    // column positions matter too: BM_PlanilhaSoEscritor reads fields 1 to 15 by number.
    q.setSql(QStringLiteral(
        "select fin.dtpgto, fin.cliforn, cl.nome, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.cidade, cl.estado, "
        "cl.cep, cl.email, cl.telres, cl.telcom, cl.tel2, cl.celular, cl.contato, cl.spc, fin.descricao, fin.fpg, fin.nf, "
        "fin.nped, fin.ndocto, fin.compl, fin.nrobanco, fin.vlpgto, fin.vendedor from movfin fin join cliforn cl on "
        "cl.codigo=fin.cliforn and cl.tipo='C' where fin.tipo='C' and fin.filial=:f and fin.dtpgto>=:i and fin.dtpgto<=:t "
        "and fin.fpg in ('BR','RR','DC') and fin.baixa='N' and (fin.nominal is null or trim(fin.nominal)='') "
        "order by fin.cliforn, fin.dtpgto"));
    q.setParam(QStringLiteral("f"), QStringLiteral("001"));
    q.setParam(QStringLiteral("i"), QDate(2026, 1, 1));
    q.setParam(QStringLiteral("t"), QDate(2026, 12, 31));
    q.open();
}

void BM_RelatorioSoMotor(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    // The timed body returns an empty text for success and otherwise a word for what failed. The
    // query is opened inside it, so the cost of the SQL is part of the baseline, as it is in
    // BM_Relatorio.
    baseDe(backend, "relatorio") = nvx::bench::mede(state, [] {}, [&] {
        db::Query q(&core::DM->connection());
        abrePlano(q);
        report::Report r;
        r.setData(&q);
        auto& det = r.band(report::BandKind::Detail, QStringLiteral("Detalhe"), 14);
        qreal x = 0;
        // Twelve columns 58 wide are set 60 apart, so the last one starts at 660 and ends at 718.
        for (const char* campo : {"dtpgto", "cliforn", "nome", "fpg", "ndocto", "compl", "nf", "vlpgto", "telres",
                                  "contato", "vendedor", "spc"}) {
            det.addText(QString::fromLatin1(campo), {x, 0, 58, 14}, report::Report::field(QString::fromLatin1(campo)));
            x += 60;
        }
        auto& g = r.addGroup(QStringLiteral("cliforn"), 0, 20);
        g.footer->addText(QStringLiteral("Total"), {438, 2, 60, 16}, r.totalValue(r.addTotal(QStringLiteral("vlpgto"), 0)));
        g.footer->addText(QStringLiteral("Acum"), {600, 2, 80, 16}, r.totalValue(r.addTotal(QStringLiteral("vlpgto"), -1)));
        return r.exportPdf(pasta.filePath(QStringLiteral("b.pdf"))) ? QString() : QStringLiteral("pdf");
    });
}

void BM_Relatorio(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        db::Query crec(&core::DM->connection());
        const CriteriosCcrec c = ano();
        if (!AbreContasReceber(crec, c))
            return QStringLiteral("nothing selected");
        TFrmRCrec r(crec, true, QStringLiteral("Contas a Receber"), TituloContasReceber(c), QString());
        return r.QR.exportPdf(pasta.filePath(QStringLiteral("r.pdf"))) ? QString() : QStringLiteral("pdf");
    });
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "relatorio"));
}

void BM_PlanilhaSoEscritor(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    db::Query q(&core::DM->connection());
    abrePlano(q);
    // The query is opened and moved to its last row before the timing starts, and BM_Planilha does
    // the same, so the two compare the writing of the sheet and not the SQL. Each run then goes
    // back with first().
    q.last();
    baseDe(backend, "planilha") = nvx::bench::mede(state, [] {}, [&] {
        sheet::EscritorXlsx w(pasta.filePath(QStringLiteral("b.xlsx")), true);
        w.novaPlanilha();
        int linha = 1;
        for (q.first(); !q.eof(); q.next(), ++linha) {
            // Field 0 is dtpgto, written below as a date, so c + 1 takes the texts from field 1.
            // Columns 15, 18 and 19 are where BM_Planilha puts NPED, DTPGTO and VLPGTO; 16 and 17
            // stay empty here.
            for (int c = 0; c < 15; ++c)
                w.escreve(linha, c, q.field(c + 1).asString(), sheet::EscritorXlsx::Estilo::Texto);
            w.escreve(linha, 15, q[QStringLiteral("NPED")].asLargeInt());
            w.escreve(linha, 18, q[QStringLiteral("DTPGTO")].asDate());
            w.escreve(linha, 19, q[QStringLiteral("VLPGTO")].asFloat(), sheet::EscritorXlsx::Estilo::Decimal2);
        }
        return w.fecha() ? QString() : QStringLiteral("xlsx");
    });
}

void BM_Planilha(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    db::Query crec(&core::DM->connection());
    AbreContasReceber(crec, ano());
    crec.last();
    PlanilhaCobranca p;
    p.linhaCabecalho = 0;
    for (const char* campo : {"CLIFORN", "NOME", "ENDERECO", "NUM", "COMPLEMENTO", "BAIRRO", "CIDADE", "ESTADO", "CEP",
                              "EMAIL", "TELRES", "TELCOM", "TEL2", "CELULAR", "NF"})
        p.colunas.push_back({QString::fromLatin1(campo), QString::fromLatin1(campo)});
    // The flags after the title go by position: the first is set for the amount, the second for
    // the order number and the third for the date. Columns without flags, like the fifteen above,
    // are plain texts.
    p.colunas.push_back({QStringLiteral("NPED"), QStringLiteral("PEDIDO"), false, true});
    p.colunas.push_back({QStringLiteral("COMPL"), QStringLiteral("PARC")});
    p.colunas.push_back({QStringLiteral("NROBANCO"), QStringLiteral("BOLETO")});
    p.colunas.push_back({QStringLiteral("DTPGTO"), QStringLiteral("DTVENCTO"), false, false, true});
    p.colunas.push_back({QStringLiteral("VLPGTO"), QStringLiteral("VLVENCTO"), true});
    // Read after the rows are loaded, so that mem_mb shows what writing the sheet added and not
    // the size of the result held by the query.
    const double antes = residenteMB();
    const double media = nvx::bench::mede(state, [] {}, [&] {
        return GravaPlanilhaCobranca(pasta.filePath(QStringLiteral("r.xlsx")), crec, p) ? QString() : QStringLiteral("xlsx");
    });
    state.counters["linhas"] = crec.recordCount();
    state.counters["mem_mb"] = residenteMB() - antes;
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "planilha"));
}

void BM_RecibosSoSql(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    baseDe(backend, "recibos") = nvx::bench::mede(state, [] {}, [&] {
        db::Query q(&core::DM->connection());
        q.setSql(QStringLiteral("select r.recibo, r.dtcad, r.cliente, r.descricao, c.nome, r.valor, r.usuario, r.dtcanc, "
                                "r.uscanc from ctrrec r join cliforn c on c.codigo=r.cliente and c.tipo='C' "
                                "where r.filial=:f and r.dtcad between :i and :t order by r.recibo"));
        q.setParam(QStringLiteral("f"), QStringLiteral("001"));
        q.setParam(QStringLiteral("i"), QDate(2026, 1, 1));
        q.setParam(QStringLiteral("t"), QDate(2026, 12, 31));
        q.open();
        return q.recordCount() == Recibos ? QString() : QStringLiteral("listed %1").arg(q.recordCount());
    });
}

void BM_Recibos(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        // The form is created anew inside the timed part, so its construction counts along with
        // the filter. The dates are typed as day/month/year and cover the same year as the plain
        // statement.
        TFrmConsRec f;
        f.DtInicio->setText(QStringLiteral("01/01/2026"));
        f.DtFim->setText(QStringLiteral("31/12/2026"));
        f.BtnFiltrarClick();
        return f.Rec.recordCount() == Recibos ? QString() : QStringLiteral("listed %1").arg(f.Rec.recordCount());
    });
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "recibos"));
}

} // namespace

// In each pair the baseline is named first, since the measured run divides by the time the
// baseline stored.
NVX_BENCH_COMPARA(BM_RelatorioSoMotor, BM_Relatorio, SQLite, 1, 1);
NVX_BENCH_COMPARA(BM_PlanilhaSoEscritor, BM_Planilha, SQLite, 2, 2);
NVX_BENCH_COMPARA(BM_RecibosSoSql, BM_Recibos, SQLite, 3, 3);
NVX_BENCH_COMPARA(BM_RelatorioSoMotor, BM_Relatorio, PostgreSQL, 1, 1);
NVX_BENCH_COMPARA(BM_PlanilhaSoEscritor, BM_Planilha, PostgreSQL, 2, 2);
NVX_BENCH_COMPARA(BM_RecibosSoSql, BM_Recibos, PostgreSQL, 3, 3);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
