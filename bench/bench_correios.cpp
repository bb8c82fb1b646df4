// The Correios desk on a shop's year: 200,000 operations with 2,000,000 item rows,
// 100,000 customers and 20,000 marketplace products; on SQLite and, when the test
// server is configured, PostgreSQL. Timed side by side: gathering a week and a month
// of orders and its bare select and inserts on the raw driver; the weight and size of
// a PLP of 15 orders and one grouped statement over their items; 500 Correios labels
// to PDF and the same pages of the address label, and both forms with their texts
// alone (how much more content the Correios page carries); a PLP built and sent to
// the SIGEP stand-in and the same bytes posted by the HTTPS client alone.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "platform/base/installsettings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/net/httpsclient.h"
#include "platform/testing/servidorlocal.h"
#include "shipping/correios/contratocorreios.h"
#include "shipping/correios/listaetiquetas.h"
#include "shipping/correios/numeracaoetiquetas.h"
#include "shipping/correios/tfrmetiqcorreios.h"
#include "shipping/correios/tests/sigepteste.h"
#include "shipping/correios/tnvcep/tnvcep.h"
#include "shipping/tfrmetiqdest.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace nvx;

namespace {

// The year's sizes may be made smaller from the environment (profiling one step).
const int Operacoes = nvx::bench::tamanho("NVX_BENCH_OPERACOES", 200000);
// The fill puts ten item rows on each order, so this should be ten times Operacoes when either is
// changed. plp15 reaches order 11201, which needs at least 11,201 operations and 112,010 items.
const int Itens = nvx::bench::tamanho("NVX_BENCH_ITENS", 2000000);
const int Clientes = nvx::bench::tamanho("NVX_BENCH_CLIENTES", 100000);
const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 20000);
constexpr int Etiquetas = 500;
// The last day that has orders; coleta counts its week or month back from here, so the result does
// not depend on the day the benchmark is run.
const QDate kFim(2026, 12, 18);

using Base = nvx::bench::BaseBench;
Base bases[2];

void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto gera = [&](int n, const QString& insercao, const QString& selecao) { g.insere(c, n, insercao, selecao); };
    const auto cliente = [&](const QString& expr) {
        // A customer code is 'C' and seven digits: 17 gives C0000017, the form that rotulos and
        // envioPlp build again in C++. The expression must arrive with its own numbers filled in,
        // as another arg on the result would take the %07 of printf for a place marker.
        return pg ? QStringLiteral("'C' || lpad((%1)::text, 7, '0')").arg(expr)
                  : QStringLiteral("printf('C%07d', %1)").arg(expr);
    };
    // The year up to kFim, about 550 operations a day.
    const QString dia = pg ? QStringLiteral("timestamp '2025-12-19 10:00' + (x % 365) * interval '1 day'")
                           : QStringLiteral("datetime('2025-12-19 10:00', '+' || (x % 365) || ' days')");
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, CGC, ENDERECO, NUM, BAIRRO, CEP, CIDADE, ESTADO) VALUES "
                          "('001', 'LIVRARIA NORVANE', '12345678000190', 'AV PAULISTA', '1000', 'BELA VISTA', "
                          "'01310-100', 'SAO PAULO', 'SP')"));
    c.exec(QStringLiteral("INSERT INTO CORREIOS (FILIAL, CONTRATO, CARTAO, USUARIO, MODICO, QTMODICO) VALUES "
                          "('001', '9912345678', '0067599079', 'sigep', 'RM000001006BR', 100000)"));
    c.exec(QStringLiteral("INSERT INTO SERV_CORREIOS (CONTRATO, SERVICO, ID, CODIGO) VALUES "
                          "('9912345678', 'PAC', '124884', '04669'), ('9912345678', 'SEDEX', '124849', '04162'), "
                          "('9912345678', 'MODIC', '', '')"));
    gera(Clientes, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ENDERECO, NUM, BAIRRO, CIDADE, ESTADO, CEP, TELRES)"),
         cliente(QStringLiteral("x")) + QStringLiteral(", 'C', 'CLIENTE ' || x, 'RUA ' || (x % 900), '' || (x % 300), "
                                                       "'BAIRRO', 'CURITIBA', 'PR', '80410-070', '4133330000'"));
    // Products are numbered from 1, and each gets a weight here and three sizes in LV_MP, none of
    // them zero. The dimensoes run depends on this, as it treats an order without weight or size
    // as an error.
    gera(Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, PESO)"),
         g.codigo(QStringLiteral("x + 1")) + QStringLiteral(", 'TITULO ' || x, 200 + x % 400"));
    gera(Produtos, QStringLiteral("INSERT INTO LV_MP (NBOOK, ALTURA, LARGURA, LOMBADA)"),
         g.codigo(QStringLiteral("x + 1")) + QStringLiteral(", 21 + x % 5, 14 + x % 3, 1 + x % 4"));
    // A quarter of the branch's sales go by Correios, half of those from a marketplace.
    gera(Operacoes,
         QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, DTPED, ES, OP, FILIAL, TRANSP, NF, VLPED, NSITE, ENTREGA)"),
         QStringLiteral("x + 1, ") + cliente(QStringLiteral("(x * 17) % %1").arg(Clientes)) + QStringLiteral(", 'C', ")
             + dia
             + QStringLiteral(", CASE WHEN x % 9 = 0 THEN 'E' ELSE 'S' END, '2', CASE WHEN x % 2 = 0 THEN '001' "
                              "ELSE '002' END, CASE x % 8 WHEN 0 THEN 'PAC' WHEN 2 THEN 'SEDEX' ELSE '00001' END, x + 1, "
                              "100, CASE WHEN x % 16 = 0 THEN x + 1 END, 0"));
    // One row for each order of CTR that has an NSITE, those with x % 16 = 0 there. Row x = 2 is
    // order 33 with 'MKT-2'; row x = 3 is order 49 and has no marketplace code.
    gera(Operacoes / 16, QStringLiteral("INSERT INTO CTRPED (NPED, NSITE, COD_MKTPLACE)"),
         QStringLiteral("x * 16 + 1, x * 16 + 1, CASE WHEN x % 2 = 0 THEN 'MKT-' || x END"));
    // Ten rows in turn go to one order, while the factor 7 spreads its products over the
    // catalogue. Row x = 25 is order 3, product 25 * 7 + 1 = 176, quantity 2. The + 1 matches the
    // product numbers, which start at 1.
    gera(Itens, QStringLiteral("INSERT INTO MOVCLI (NPED, NBOOK, QTDE)"),
         QStringLiteral("x / 10 + 1, ") + g.codigo(QStringLiteral("(x * 7) % %1 + 1").arg(Produtos))
             + QStringLiteral(", 1 + x % 2"));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

db::Connection& conexao(db::Backend backend)
{
    return *bases[nvx::bench::motor(backend)].conn;
}

// The gathering as the list needs it, read and inserted row by row on the driver.
int coletaCrua(db::Connection& c, const QDate& inicio)
{
    QSqlQuery s(c.database());
    s.setForwardOnly(true);
    s.prepare(QStringLiteral(
        "select ctr.nped, ctr.filial, ctr.nsite, ctr.dtped, ctr.nf, cf.nome, ctr.vlped, ctr.rastreamento, ctr.vendedor, "
        "ctr.cliforn, ctr.transp, ctr.entrega from ctr left join cliforn cf on cf.codigo = ctr.cliforn and cf.tipo = ctr.tipo "
        "where ctr.dtped >= ? and ctr.es = 'S' and ctr.op <> '0' and ctr.bx is null and ctr.filial = ? "
        "and ctr.transp in ('PAC', 'SEDEX', 'MODIC') order by ctr.nped"));
    // The values follow the order of the question marks. The start goes in as a date without a
    // time; compared as text in SQLite, '2026-12-11' comes before '2026-12-11 10:00:00', so orders
    // of the first day are included.
    nvx::bench::exige(s, {inicio.toString(Qt::ISODate), QStringLiteral("001")});
    // Read whole first: the server's driver streams a forward-only result, which a
    // second statement on the connection would cut short.
    std::vector<QVariantList> linhas;
    while (s.next()) {
        QVariantList v;
        // The twelve columns are bound to the insert below by position alone: dtped goes to
        // dtatual, rastreamento to etiqueta and transp to servico. A change in one statement needs
        // the same change in the other and in this count.
        for (int k = 0; k < 12; ++k)
            v << s.value(k);
        linhas.push_back(std::move(v));
    }
    QSqlQuery i(c.database());
    i.prepare(QStringLiteral("insert into etiquetas (nped, filial, nsite, dtatual, nf, nome, vlped, etiqueta, vendedor, "
                             "cliforn, servico, entrega) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // One transaction holds all the inserts, so the time is not spent on a commit for each row.
    c.beginTransaction();
    int n = 0;
    for (const QVariantList& v : linhas) {
        nvx::bench::exige(i, v);
        ++n;
    }
    c.commit();
    return n;
}

void coleta(benchmark::State& state, db::Backend backend, int dias, bool cru)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    // Seven days back from 18 December is 11 December. Neither side gets an upper limit: the bare
    // select has none and IncluiEtiquetas is given a null end date.
    const QDate inicio = kFim.addDays(-dias);
    for (auto _ : state) {
        // The labels of the run before are deleted with the clock stopped, so that each run starts
        // from an empty table and only the gathering is timed.
        state.PauseTiming();
        c.exec(QStringLiteral("delete from etiquetas"));
        state.ResumeTiming();
        if (cru)
            benchmark::DoNotOptimize(coletaCrua(c, inicio));
        else if (!correios::IncluiEtiquetas(c, QStringLiteral("001"), inicio, QDate()).isEmpty())
            state.SkipWithError("no contract");
    }
    state.counters["linhas"] = c.scalar(QStringLiteral("select count(*) from etiquetas")).toInt();
}

// Fifteen orders of the branch by Correios.
QList<int> plp15()
{
    QList<int> r;
    // A step of 800 is a multiple of 8, so for these orders the fill's x % 8 is 0, which gives
    // 'PAC' and, x being even, branch 001. The numbers run 1, 801, 1601 and so on up to 11201.
    for (int i = 0; i < 15; ++i)
        r << 1 + i * 8 * 100;
    return r;
}

void dimensoes(benchmark::State& state, db::Backend backend, bool agrupado)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    const QList<int> npeds = plp15();
    QStringList marcas;
    QVariantList valores;
    for (int n : npeds) {
        marcas << QStringLiteral("?");
        valores << n;
    }
    // One statement gives the weight, the stacked thickness and the largest height and width of
    // each order. The min over the product of the four measures is 0 as soon as one item lacks any
    // of them, because coalesce turns a missing value into 0.
    const QString grupo = QStringLiteral(
        "select m.nped, sum(l.peso * m.qtde), sum(v.lombada * m.qtde), max(v.altura), max(v.largura), "
        "min(coalesce(l.peso, 0) * coalesce(v.lombada, 0) * coalesce(v.altura, 0) * coalesce(v.largura, 0)) "
        "from movcli m left join livros l on l.nbook = m.nbook left join lv_mp v on v.nbook = m.nbook "
        "where m.nped in (%1) group by m.nped").arg(marcas.join(QLatin1Char(',')));
    for (auto _ : state) {
        if (agrupado) {
            QSqlQuery q(c.database());
            q.setForwardOnly(true);
            q.prepare(grupo);
            nvx::bench::exige(q, valores);
            // The rows are read and added up so that the whole result is fetched within the time;
            // the sum itself has no use, and DoNotOptimize keeps it from being dropped.
            int n = 0;
            while (q.next())
                n += q.value(1).toInt();
            benchmark::DoNotOptimize(n);
            continue;
        }
        for (const correios::Dimensoes& d : correios::ChecaDimensoes(c, npeds))
            if (!d.ok)
                state.SkipWithError("an order without weight or size");
    }
}

// Only the texts of a label form: its symbols, pictures, frames and lines hidden.
void soTextos(nvx::report::ReportBand& b)
{
    for (const auto& e : b.elements())
        if (e->kind() != nvx::report::ReportElement::Kind::Text) {
            // The rule is replaced along with the flag, so that a visibleWhen the form had set for
            // an element cannot decide to show it.
            e->visible = false;
            e->visibleWhen = [](const nvx::report::ReportContext&) { return false; };
        }
}

// The 500 labels: rows of ETIQUETAS for the Correios label, the address buffer for the
// other. With `textos` only the labels' texts are drawn, through the same engine: a
// measure of how much more content the Correios page carries, not the goal's baseline.
void rotulos(benchmark::State& state, db::Backend backend, bool correiosForm, bool textos = false)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("etiquetas.pdf"));
    // With NVX_BENCH_SAIDA the PDF of the last run is kept in that folder, named by
    // engine and form, to compare the pages of two builds.
    const auto guarda = [&] {
        const QString saida = qEnvironmentVariable("NVX_BENCH_SAIDA");
        if (saida.isEmpty())
            return;
        QDir().mkpath(saida);
        const QString destino = QDir(saida).filePath(
            QStringLiteral("%1_%2%3.pdf")
                .arg(backend == db::Backend::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                     correiosForm ? QStringLiteral("TFrmEtiqCorreios") : QStringLiteral("TFrmEtiqDest"),
                     textos ? QStringLiteral("_textos") : QString()));
        // QFile::copy refuses to write over a file that exists, so the PDF of an earlier run is
        // removed first.
        QFile::remove(destino);
        QFile::copy(pdf, destino);
    };
    if (correiosForm) {
        // The table is shared with the gathering runs, which leave their rows in it; with those
        // still there the page count would not be Etiquetas.
        c.exec(QStringLiteral("delete from etiquetas"));
        // Row i uses customer i * 17, the one the fill gave to order i + 1: i = 3 is order 4 and
        // customer C0000051. The largest is 8483, below the default number of customers, so no
        // remainder is taken. Every fifth label is 'MODIC', which makes 100 of the 500.
        for (int i = 0; i < Etiquetas; ++i)
            c.exec(QStringLiteral("insert into etiquetas (nped, nf, cliforn, entrega, etiqueta, plp, servico, filial, st) "
                                  "values (?, ?, ?, 0, ?, '123456', ?, '001', 1)"),
                   {i + 1, i + 1, QStringLiteral("C%1").arg(i * 17, 7, 10, QLatin1Char('0')),
                    correios::avancaSerial(QStringLiteral("PB00010000 BR"), i),
                    i % 5 == 0 ? QStringLiteral("MODIC") : QStringLiteral("PAC")});
        db::Query q(&c);
        q.setSql(QStringLiteral("select * from etiquetas order by nped"));
        q.open();
        for (auto _ : state) {
            correios::TFrmEtiqCorreios r(q);
            r.Cartao = QStringLiteral("0067599079");
            r.Contrato = QStringLiteral("9912345678");
            if (textos)
                soTextos(*r.DetailBand1);
            // The export comes first, since the page count is checked after it. Exactly one page
            // per label is required, so a label running over to a second page ends in an error.
            if (!r.QR.exportPdf(pdf) || r.QR.pageCount() != Etiquetas)
                state.SkipWithError("the labels were not written");
        }
        guarda();
        return;
    }
    db::Query& m = core::DM->MalaDir;
    m.close();
    // The condition 1=0 fetches the columns without any rows. With cached updates on, the appended
    // rows stay in the query's buffer, from which the form prints them, and are not sent to the
    // table.
    m.setSql(QStringLiteral("select * from maladir where 1=0"));
    m.setCachedUpdates(true);
    m.open();
    for (int i = 0; i < Etiquetas; ++i) {
        m.append();
        m[QStringLiteral("NOME")].setValue(QStringLiteral("CLIENTE %1").arg(i));
        m[QStringLiteral("ENDERECO")].setValue(QStringLiteral("RUA %1, 12").arg(i % 900));
        m[QStringLiteral("BAIRRO")].setValue(QStringLiteral("BAIRRO"));
        m[QStringLiteral("CIDADE")].setValue(QStringLiteral("CURITIBA"));
        m[QStringLiteral("ESTADO")].setValue(QStringLiteral("PR"));
        m[QStringLiteral("CEP")].setValue(QStringLiteral("80410-070"));
        m[QStringLiteral("NF")].setValue(QString::number(i + 1));
        m[QStringLiteral("NPED")].setValue(i + 1);
        m.post();
    }
    for (auto _ : state) {
        shipping::TFrmEtiqDest r(m);
        if (textos)
            soTextos(*r.DetailBand1);
        if (!r.QR.exportPdf(pdf) || r.QR.pageCount() != Etiquetas)
            state.SkipWithError("the labels were not written");
    }
    guarda();
    m.close();
}

// The SIGEP stand-in and its working folders.
struct Sigep {
    Sigep()
    {
        nvx::testing::ServidorLocal::preparaRede(rede.path());
        ok = servidor.inicia({QStringLiteral("sigep"), nvx::testing::ServidorLocal::certificados(), pasta.path()});
        // The address can be made only after the server has started, because its port is asked
        // from it.
        url = QStringLiteral("https://127.0.0.1:%1/SigepMasterJPA/AtendeClienteService/AtendeCliente").arg(servidor.porta());
        nvx::installSettings().set(QStringLiteral("Correios/EnderecoSIGEP"), url);
        nvx::installSettings().set(QStringLiteral("Correios/NamespaceSIGEP"),
                                   QStringLiteral("http://cliente.bean.master.sigep.bsb.correios.com.br/"));
    }
    // Clears the installation settings as a whole, not just the two set above, so that the address
    // of a server that is gone does not stay behind for later runs.
    ~Sigep() { nvx::installSettings().clear(); }
    // Members are destroyed in reverse order, so the server declared after the folders goes before
    // the folders it works in are deleted.
    QTemporaryDir rede, pasta, trabalho;
    nvx::testing::ServidorLocal servidor;
    QString url;
    bool ok = false;
};

void envioPlp(benchmark::State& state, db::Backend backend, bool soCliente)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    Sigep sigep;
    if (!sigep.ok) {
        state.SkipWithError(sigep.servidor.erros().toStdString().c_str());
        return;
    }
    QList<correios::LinhaPlp> linhas;
    for (int i = 0; i < 15; ++i) {
        // The customer is worked out with the fill's formula, where x is the order number less 1.
        // Order 801 gives 800 * 17 = 13600, C0013600; order 11201 gives 190400, which the
        // remainder by 100,000 brings to C0090400.
        const int nped = plp15().at(i);
        linhas.append({nped, nped, 0, QStringLiteral("CLIENTE"),
                       QStringLiteral("C%1").arg(((nped - 1) * 17) % Clientes, 7, 10, QLatin1Char('0')),
                       correios::avancaSerial(QStringLiteral("PB00020000 BR"), i), QStringLiteral("PAC")});
    }
    correios::DadosContrato d;
    correios::leContrato(c, QStringLiteral("001"), d);
    const correios::Remetente rem = correios::leRemetente(c, QStringLiteral("001"));
    correios::TNvCEP cep;
    cep.setWebService(correios::TNvCEPWebService::wsCorreiosSIGEP);
    cep.setPastaTrabalho(sigep.trabalho.filePath(QStringLiteral("correios")));
    // Building the objects and sending them are timed together. The contract, the sender and the
    // SIGEP component are prepared once outside, so their cost is not in the figure.
    const auto envia = [&] {
        const correios::ObjetosPlp o = correios::ObterPLPCorreios(c, d.contrato, linhas);
        return correios::SolicitarPLP(cep, d, rem, o.objetos, QStringLiteral("102031"), o.etiquetas);
    };
    if (envia() != QLatin1String("123456")) {
        state.SkipWithError("the stand-in gave no PLP number");
        return;
    }
    const QByteArray corpo = correios::teste::ultimoPedido(sigep.pasta);
    for (auto _ : state) {
        if (!soCliente) {
            benchmark::DoNotOptimize(envia());
            continue;
        }
        // A new client is made for each run, so that no run starts with one already used. The body
        // is the one captured above, which leaves out the building of the PLP; a status other than
        // 200 counts as a failure.
        nvx::net::HttpsClient cliente;
        nvx::net::RespostaHttp r;
        if (!cliente.requisita("POST", sigep.url,
                               {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""},
                                {"Accept-Charset", "utf-8;q=*;q=0.7"}},
                               corpo, r)
            || r.status != 200)
            state.SkipWithError("the stand-in refused the request");
    }
}

// The argument serves both as the start of each benchmark's name and as the enumerator of
// db::Backend, so it must be spelled exactly like the enumerator. The values after it go to the
// function in order: days and `cru` for coleta, `agrupado` for dimensoes, form and `textos` for
// rotulos. The last entry has no semicolon, because the line that uses the macro supplies it.
#define NVX_CORREIOS_BENCH(Motor)                                                                                      \
    BENCHMARK_CAPTURE(coleta, Motor##_semana, db::Backend::Motor, 7, false)->Unit(benchmark::kMillisecond);           \
    BENCHMARK_CAPTURE(coleta, Motor##_semana_cru, db::Backend::Motor, 7, true)->Unit(benchmark::kMillisecond);        \
    BENCHMARK_CAPTURE(coleta, Motor##_mes, db::Backend::Motor, 30, false)->Unit(benchmark::kMillisecond);             \
    BENCHMARK_CAPTURE(coleta, Motor##_mes_cru, db::Backend::Motor, 30, true)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(dimensoes, Motor##_ChecaDimensoes, db::Backend::Motor, false)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(dimensoes, Motor##_agrupado, db::Backend::Motor, true)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(rotulos, Motor##_TFrmEtiqCorreios, db::Backend::Motor, true)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(rotulos, Motor##_TFrmEtiqDest, db::Backend::Motor, false)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(rotulos, Motor##_conteudo_TFrmEtiqCorreios_textos, db::Backend::Motor, true, true)              \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE(rotulos, Motor##_conteudo_TFrmEtiqDest_textos, db::Backend::Motor, false, true)                 \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE(envioPlp, Motor##_SolicitarPLP, db::Backend::Motor, false)->Unit(benchmark::kMillisecond);      \
    BENCHMARK_CAPTURE(envioPlp, Motor##_HttpsClient, db::Backend::Motor, true)->Unit(benchmark::kMillisecond)

NVX_CORREIOS_BENCH(SQLite);
NVX_CORREIOS_BENCH(PostgreSQL);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
