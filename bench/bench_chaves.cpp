// Supplier access keys and the not-authorised list, on SQLite and, when the test
// server is configured, PostgreSQL, over a database of 200,000 NFISCAL rows
// (NVX_BENCH_CHAVES_NOTAS):
// - the automatic import of NVX_BENCH_CHAVES_ARQUIVOS (5,000) signed supplier NF-e
//   files, each checked and applied in its own transaction, beside reading the same
//   files with the fiscal component's reader and one indexed update per file;
// - the opening of the not-authorised list with 2,000 status-9 notes beside its bare
//   query.
// Goals: the import within 1.5 times its baseline, the list within 2 times its query.
// The files are written and the keys cleared outside the timing.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/cancellation/importacaochaves.h"
#include "invoicing/cancellation/tests/notasfornecedor.h"
#include "invoicing/not_authorised/tfrmnfenaoaut.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

using Base = nvx::bench::BaseBench;
using nvx::bench::exige;
Base bases[2];
double medias[2][4] = {};
const QString kEmitente = QStringLiteral("11222333000181");

int arquivos()
{
    return nvx::bench::tamanho("NVX_BENCH_CHAVES_ARQUIVOS", 5000);
}

// The supplier's files, written once for both engines: note numbers 1 .. n.
QTemporaryDir& pasta()
{
    static QTemporaryDir dir;
    static bool pronta = false;
    if (!pronta) {
        GeradorNotasFornecedor gerador;
        for (int i = 1; i <= arquivos(); ++i) {
            NotaFornecedor n;
            n.numero = i;
            QFile f(QDir(dir.path()).filePath(QStringLiteral("nfe%1.xml").arg(i, 6, 10, QLatin1Char('0'))));
            f.open(QIODevice::WriteOnly);
            f.write(gerador.xml(n));
        }
        pronta = true;
    }
    return dir;
}

void preenche(db::Connection& c)
{
    const nvx::bench::Gerador g{c.dialect().isPostgres()};
    const int notas = nvx::bench::tamanho("NVX_BENCH_CHAVES_NOTAS", 200000);
    c.exec(QStringLiteral("insert into empresa (filial, nfe, cgc) values ('001', true, '12345678000199')"));
    c.exec(QStringLiteral("insert into base (codigo) values ('1')"));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc) values ('F00001', 'F', 'FORNECEDOR', ?),"
                          " ('C00001', 'C', 'CLIENTE', '')"),
           {kEmitente});
    // Supplier notes of the files' numbers, the company's own notes beyond them, and
    // 2,000 not-authorised ones among the latter.
    g.insere(c, notas,
             QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, tipocf, statusnf,"
                            " dtemissao, vlcontabil)"),
             QStringLiteral("x+1, x+1, '1', 'NE', case when x<%1 then 'E' else 'S' end, '001', x>=%1,"
                            " case when x<%1 then 'F00001' else 'C00001' end, case when x<%1 then 'FF' else 'CL' end,"
                            " case when x>=%1 and x<%1+2000 then 9 else 0 end, '2026-03-05', 10")
                 .arg(arquivos()));
}

bool abre(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void limpaChaves()
{
    core::DM->connection().exec(QStringLiteral("update nfiscal set xml=null where nossanf=?"), {false});
}

// The landed reader over each file and one indexed update of its note.
QString baseline()
{
    db::Connection& c = core::DM->connection();
    nfe::TNvNFe componente;
    QSqlQuery upd(c.database());
    upd.prepare(QStringLiteral("update nfiscal set xml=? where nf=? and serie='1' and tpnf='NE' and filial='001'"
                               " and nossanf=? and (xml is null or xml='')"));
    const QString dir = pasta().path();
    for (const QString& nome : invoicing::ImportacaoChaves::ArquivosXML(dir)) {
        componente.NotasFiscais().Clear();
        componente.NotasFiscais().LoadFromFile(QDir(dir).filePath(nome));
        const nfe::TNFe& n = componente.NotasFiscais()[0].NFe();
        c.beginTransaction();
        exige(upd, {n.procNFe.chNFe, n.Ide.nNF, false});
        c.commit();
    }
    return {};
}

void importacao(benchmark::State& state, db::Backend backend, bool plano)
{
    if (!abre(state, backend))
        return;
    pasta();
    const double m = nvx::bench::mede(
        state, [] { limpaChaves(); },
        [&]() -> QString {
            if (plano)
                return baseline();
            invoicing::ImportacaoChaves imp(core::DM->connection(), QStringLiteral("001"), QStringLiteral("12345678000199"));
            QStringList log;
            imp.ImportaPasta(pasta().path(), log);
            return imp.Importadas == arquivos() ? QString() : QStringLiteral("importadas %1: %2").arg(imp.Importadas).arg(log.value(0));
        });
    medias[nvx::bench::motor(backend)][plano ? 1 : 0] = m;
    nvx::bench::razao(state, "x_baseline", medias[nvx::bench::motor(backend)][0], medias[nvx::bench::motor(backend)][1]);
}

void lista(benchmark::State& state, db::Backend backend, bool plano)
{
    if (!abre(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    core::principal().vFilial = QStringLiteral("001");
    const double m = nvx::bench::mede(
        state, [] {},
        [&]() -> QString {
            if (plano) {
                QSqlQuery& q = core::DM->connection().select(
                    QStringLiteral("select n.*, p.nome from nfiscal n left join cliforn p on p.codigo=n.cliforn and"
                                   " p.tipo='C' where n.statusnf=9 and n.filial=? order by n.dtemissao, n.nf, n.nped"),
                    {QStringLiteral("001")});
                int linhas = 0;
                while (q.next())
                    ++linhas;
                q.finish();
                return linhas == 2000 ? QString() : QStringLiteral("linhas: %1").arg(linhas);
            }
            invoicing::TFrmNFENAOAUT f;
            return f.NFE.size() == 2000 ? QString() : QStringLiteral("notas: %1").arg(f.NFE.size());
        });
    medias[nvx::bench::motor(backend)][plano ? 3 : 2] = m;
    nvx::bench::razao(state, "x_query", medias[nvx::bench::motor(backend)][2], medias[nvx::bench::motor(backend)][3]);
}

#define NVX_BENCH_CHAVES(motor, backend)                                                                             \
    BENCHMARK_CAPTURE(importacao, motor##_baseline, backend, true)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(importacao, motor##_ImportaPasta, backend, false)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(lista, motor##_query, backend, true)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(lista, motor##_TFrmNFENAOAUT, backend, false)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_CHAVES(sqlite, db::Backend::SQLite)
NVX_BENCH_CHAVES(pg, db::Backend::PostgreSQL)
#undef NVX_BENCH_CHAVES

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
