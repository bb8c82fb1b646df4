// The invoice headers on SQLite and, when the test server is configured, PostgreSQL:
// - a 650-item signed supplier NF-e read into the incoming-note header (load, the
//   signature, the recipient, the routine's CFOP, the party by CNPJ and the fields)
//   beside the fiscal component's bare LoadFromFile of the same file;
// - "Transf. Total" of 650 lines from a branch with NVX_BENCH_CABNF_ESTOQUE (300,000)
//   stock rows in a catalog of NVX_BENCH_CABNF_LIVROS (1,000,000) products, to the
//   item list in the order buffer, beside the bare limited stock query.
// Goals: the XML within 1.5 times its baseline, the transfer list within 2 times its
// query and under 1 s on PostgreSQL.
#include "bench/basebench.h"
#include "core/principal/contextooperacao.h"
#include "core/testing/esquemas.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "documentonfe.h"
#include "invoicing/cancellation/tests/notasfornecedor.h"
#include "invoicing/headers/tfrmcabnf.h"
#include "invoicing/headers/tfrmcabonf.h"
#include "core/forms/gruporadio.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"
#include "sales/pedido/telapedido.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

using Base = nvx::bench::BaseBench;
// One slot per engine, shared by the XML and the transfer benchmarks, so both work on the same
// filled base.
Base bases[2];
// Mean times by engine, then by measure: 0 the XML through the screen, 1 the bare LoadFromFile, 2
// the transfer through the screen, 3 the bare query. A cell stays 0 until its benchmark has run.
double medias[2][4] = {};
const QString kEmitente = QStringLiteral("11444777000161");
const QString kEmpresa = QStringLiteral("11222333000181");
// Serves as the file's item count, the query's limit and the number of lines expected from the
// transfer, so changing it moves both pairs of benchmarks together.
constexpr int kItens = 650;

// The supplier's 650-item file, written once.
QString arquivoXML()
{
    static QTemporaryDir dir;
    static QString caminho;
    // An empty path marks the first call. Later calls answer the same file, and the static folder
    // keeps it on disk until the program ends.
    if (caminho.isEmpty()) {
        GeradorNotasFornecedor gerador;
        NotaFornecedor n;
        n.emitente = kEmitente;
        n.destinatario = kEmpresa;
        n.ajuste = [](nfe::TNFe& d) {
            // Starts at 2 because the generated note already has its first item: 649 added here
            // make the 650 that xml() checks.
            for (int i = 2; i <= kItens; ++i)
                nfe::teste::AdicionarItem(d, i);
        };
        caminho = QDir(dir.path()).filePath(QStringLiteral("nfe650.xml"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(gerador.xml(n));
    }
    return caminho;
}

void preenche(db::Connection& c)
{
    const nvx::bench::Gerador g{c.dialect().isPostgres()};
    const int livros = nvx::bench::tamanho("NVX_BENCH_CABNF_LIVROS", 1000000);
    // Stock row x belongs to product 3*x, so this size must stay within a third of the catalog:
    // 300,000 rows reach product 899,997 of 1,000,000. Nine rows in ten are available, so the
    // first 650 available ones lie within the first 723 rows, x from 0 to 722.
    const int estoque = nvx::bench::tamanho("NVX_BENCH_CABNF_ESTOQUE", 300000);
    // The branch and the supplier carry the CNPJs written in the generated file, so the recipient
    // and the issuer both have their row.
    c.exec(QStringLiteral("insert into empresa (filial, nfe, cgc, estado) values ('001', true, ?, 'SP')"), {kEmpresa});
    c.exec(QStringLiteral("insert into base (codigo) values ('1')"));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, fj, estado, inscr) values"
                          " ('F00001', 'F', 'FORNECEDOR', ?, 'J', 'SP', '123')"),
           {kEmitente});
    c.exec(QStringLiteral("insert into tpop (codigo, nome, estado) values ('6', 'COMPRA', '1102')"));
    g.insere(c, livros, QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto, publisher, tpprod)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'LIVRO', 10, 12, 5, 'F00001', 'L'"));
    // Every third product has stock in the branch; one in ten of those none available.
    g.insere(c, estoque, QStringLiteral("insert into estoque (nbook, filial, disp)"),
             g.codigo(QStringLiteral("3*x")) + QStringLiteral(", '001', case when x % 10 = 0 then 0 else 5 end"));
    // Without fresh statistics PostgreSQL would plan over the bulk-loaded tables from default
    // estimates.
    if (c.dialect().isPostgres())
        c.exec(QStringLiteral("analyze"));
}

// When this answers false the benchmark returns before timing anything.
bool abre(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// An order screen that closes as soon as it is shown: the time is the header's.
class TelaMedida : public sales::TelaPedido {
public:
    // The form owns the button and deletes it; the object name is what lets it be looked up among
    // the form's children.
    TelaMedida() { (new QPushButton(&form_))->setObjectName(QStringLiteral("BtnGravar")); }
    ui::Form& janela() override { return form_; }
    void ConfiguraTela() override {}
    void DBFpgChange() override {}
    void ChecaAutorizado(double, double) override {}
    void MostraTotais() override {}
    void ItemIncluido() override {}

private:
    ui::Form form_;
};

// Measures one side of the pair, the bare component when plano is true and the header screen
// otherwise. Each run answers an empty text when it got what it expected, or else a text telling
// what went wrong.
void xml(benchmark::State& state, db::Backend backend, bool plano)
{
    if (!abre(state, backend))
        return;
    const QString caminho = arquivoXML();
    nvx::testing::ScopedUi ui;
    core::contexto().Op = QStringLiteral("Compra");
    core::contexto().vTipoCF = QStringLiteral("FF");
    const double m = nvx::bench::mede(
        state, [] {},
        [&]() -> QString {
            if (plano) {
                // A new component each run, so that note 0 is the one just loaded and notes don't
                // pile up.
                nfe::TNvNFe componente;
                componente.NotasFiscais().LoadFromFile(caminho);
                return componente.NotasFiscais()[0].NFe().Det.Count() == kItens ? QString() : QStringLiteral("itens");
            }
            invoicing::TFrmCabNF f;
            // The answer must be queued before the click, which asks for the file.
            ui.answerFile(caminho);
            f.BtnArqXMLClick();
            return f.NumNF->text() == QStringLiteral("1234") ? QString() : ui.texts().join(u'|');
        });
    // The ratio divides column 0 by column 1: 60 ms on the screen against 50 ms bare gives 1.2.
    medias[nvx::bench::motor(backend)][plano ? 1 : 0] = m;
    nvx::bench::razao(state, "x_baseline", medias[nvx::bench::motor(backend)][0], medias[nvx::bench::motor(backend)][1]);
}

void transferencia(benchmark::State& state, db::Backend backend, bool plano)
{
    if (!abre(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    // The header gets its order screen from this factory, so the light one has to be registered
    // before BtnOKClick runs.
    sales::registraFabricaTelaPedido([](QWidget*) { return std::unique_ptr<sales::TelaPedido>(new TelaMedida); });
    const double m = nvx::bench::mede(
        state, [] {},
        [&]() -> QString {
            if (plano) {
                db::Query q(&core::DM->connection());
                q.setSql(QStringLiteral("select e.nbook, e.disp, l.sellpr, l.list from (")
                         + invoicing::EstoqueDisponivelPorCodigo(core::DM->connection().dialect())
                         + QStringLiteral(") e inner join livros l on l.nbook=e.nbook order by e.nbook"));
                q.setParam(QStringLiteral("f"), QStringLiteral("001"));
                q.setParam(QStringLiteral("n"), kItens);
                q.open();
                const int linhas = q.recordCount();
                return linhas == kItens ? QString() : QStringLiteral("linhas: %1").arg(linhas);
            }
            core::contexto().Op = QString::fromUtf8("Saída");
            core::contexto().vES = QStringLiteral("S");
            invoicing::TFrmCabONF f;
            f.TpUtilizacao->setCurrentIndex(4);
            // The handler is called directly after the index is set, so the choice takes effect
            // before OK.
            f.TpUtilizacaoClick();
            // Set before OK, so that the dialog it opens is answered with cancel and the run
            // doesn't wait for a user.
            ui.onModal([](QDialog&) { return int(ui::mrCancel); });
            f.BtnOKClick();
            const int linhas = core::DM->AuxPed.recordCount();
            // Recreates the buffer empty for the next run; the count has to be read before this.
            core::DM->AuxPed.createDataSet();
            return linhas == kItens ? QString() : QStringLiteral("itens: %1").arg(linhas);
        });
    medias[nvx::bench::motor(backend)][plano ? 3 : 2] = m;
    nvx::bench::razao(state, "x_query", medias[nvx::bench::motor(backend)][2], medias[nvx::bench::motor(backend)][3]);
}

// Each baseline is registered ahead of its screen because benchmarks run in registration order and
// the ratio needs the baseline's mean already stored. With UseManualTime the reported time is the
// one the measuring code hands over, not the whole loop's.
#define NVX_BENCH_CABNF(motor, backend)                                                                              \
    BENCHMARK_CAPTURE(xml, motor##_LoadFromFile, backend, true)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(xml, motor##_BtnArqXMLClick, backend, false)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(transferencia, motor##_query, backend, true)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(transferencia, motor##_TransfTotal, backend, false)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_CABNF(sqlite, db::Backend::SQLite)
NVX_BENCH_CABNF(pg, db::Backend::PostgreSQL)
#undef NVX_BENCH_CABNF

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
