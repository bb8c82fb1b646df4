// The collection desk and the quote import over large bases, on SQLite and, when the
// test server is configured, PostgreSQL:
// - a 5,000-row spreadsheet imported into a quote against 1,000,000 products (a
//   quarter of its codes 10-digit ISBNs, 200 of them found only by the nine-character
//   retry), beside the reader alone plus the same 5,000 indexed lookups by plain
//   statements (sizes in NVX_BENCH_PRODUTOS and NVX_BENCH_LINHAS_ORC);
// - the linking screen's "&Filtrar" and the bonus list over 2,000,000 MOVFIN rows (200,000 open instalments of 20,000
//   customers and a year of 200,000 received ones; size in NVX_BENCH_MOVFIN), beside
//   each beside its plain grouped statement alone;
// - the collection spreadsheet of 20,000 rows, beside the writer writing the same
//   cells alone.
// Each run's line gives its ratio to its baseline ("x_base"). Goals: the import within
// 1.5 times, the filter within 1.2 times and the export within 1.3 times.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/testing/esquemas.h"
#include "orders/importaorcamento.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/testing/planilhateste.h"
#include "receivables/bonuscobranca.h"
#include "receivables/criterioscobranca.h"
#include "receivables/planilhacobranca.h"
#include "receivables/tfrmcobrvinculacao.h"
#include "core/forms/listamarcacao.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace nvx;

namespace {

// The three sizes are read before main runs. With the defaults each spreadsheet row gets its own
// product; a much smaller catalog makes rows share products. Fewer than 400,000 MOVFIN rows cuts
// into the received instalments first, then the open ones.
const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int LinhasOrc = nvx::bench::tamanho("NVX_BENCH_LINHAS_ORC", 5000);
const int LinhasMovfin = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
// Abertas and Recebidas are also the limits of x that divide the generated MOVFIN rows into open,
// received and old.
constexpr int Abertas = 200000, Recebidas = 200000, Clientes = 20000, Retentativas = 200, LinhasPlanilha = 20000;
// Covers the whole of 2026, the same 365 days over which the open and received instalments are
// dated.
const QDate Inicio(2026, 1, 1), Fim(2026, 12, 31);

nvx::bench::BaseBench bases[2];
// Mean time of each baseline, by engine and then by name; the benchmark it is compared with reads
// it back.
std::map<std::string, double> base[2];
QTemporaryDir pasta;

// Returns a reference so that a baseline can store through it. A name not yet stored is created as
// 0, so the baseline has to run earlier in the same process for the ratio to mean something.
double& baseDe(db::Backend backend, const char* nome)
{
    return base[nvx::bench::motor(backend)][nome];
}

// The nine digits of product i, its ISBN-10 and its EAN.
QString nove(int i)
{
    // The offset keeps the number at nine digits without padding, for i below 900,000,000.
    return QString::number(100000000 + i);
}

// Weights the nine digits 10 down to 2 and picks the check digit that brings the sum to a multiple
// of 11. Product 0 has sum 10, so digit 1: 1000000001. Product 1 has sum 12, so 10, written X:
// 100000001X.
QString isbn10(int i)
{
    const QString d = nove(i);
    int soma = 0;
    for (int k = 0; k < 9; ++k)
        soma += (10 - k) * d.at(k).digitValue();
    // The outer % 11 is for a sum already divisible by 11: product 6 has sum 22, and 11 - 0 would
    // otherwise give 11 instead of 0.
    const int dv = (11 - soma % 11) % 11;
    return d + (dv == 10 ? QStringLiteral("X") : QString::number(dv));
}

// The product of spreadsheet row r, spread over the catalog; the first rows that
// carry a 10-digit code are those the retry finds.
int produtoDaLinha(int r)
{
    // Widened before multiplying so that a large NVX_BENCH_LINHAS_ORC can't overflow int. With the
    // default sizes the last row, 4999, gives 994,801, still below Produtos, so no product
    // repeats.
    return int((qint64(r) * 199) % Produtos);
}

// True for rows 0, 4, 8 up to 796, which makes 200 rows. The r % 4 test must stay the same as the
// one in planilhaOrcamento, because just those rows carry a 10-digit code.
bool soRetentativa(int r)
{
    return r % 4 == 0 && r / 4 < Retentativas;
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    // The choice is made by spreadsheet row but the catalog is filled by product, so the rows are
    // first turned into one flag per product.
    std::vector<bool> retentativa(size_t(Produtos), false);
    for (int r = 0; r < LinhasOrc; ++r)
        if (soRetentativa(r))
            retentativa[size_t(produtoDaLinha(r))] = true;
    // The catalog: the EAN of each product, or, for those of the retry, a code that
    // only contains the ISBN's first nine digits.
    nvx::bench::insereEmLotes(c, QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, AUTHOR, SELLPR, STATCD)"), 6, Produtos,
                              [&](int i, QVariantList& v) {
                                  // A retry product gets 979, its nine digits and a 0: product 0
                                  // becomes 9791000000000. An ISBN-10 converts to a 978 code, so
                                  // the exact lookup misses it and just the search by the nine
                                  // digits can succeed.
                                  const QString isbn = retentativa[size_t(i)] ? QStringLiteral("979") + nove(i) + QLatin1Char('0')
                                                                              : Bib::OutraFormaISBN(isbn10(i));
                                  // The product code is the index in base 36, padded to six: 35
                                  // gives 00000Z and 36 gives 000010. Values go in the order of
                                  // the six columns named in the insert.
                                  v << QStringLiteral("%1").arg(i, 6, 36, QLatin1Char('0')).toUpper() << isbn
                                    << QStringLiteral("TITULO %1").arg(i) << QStringLiteral("AUTOR") << 50.0 << QString();
                              });
    // The customer for whom BM_Importacao builds its quote.
    c.exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, FJ, ESTADO, CIDADE) VALUES ('C', 'CL0001', 'LIVRARIA',"
                          " 'J', 'SP', 'SANTOS')"));
    g.insere(c, Clientes, QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, FJ, ESTADO, CIDADE, TP_COBRANCA)"),
             QStringLiteral("'C', %1, 'CLIENTE ' || x, 'F', 'SP', 'SANTOS', 0").arg(g.codigo(QStringLiteral("x + 1"))));
    // The codes A0 to A4 are those the received instalments get from 'A' || (x % 5).
    c.exec(QStringLiteral("INSERT INTO ATENDENTE (CODIGO, NOME, BONUS, ATIVO) VALUES ('A0', 'ANA', 2.5, ?), ('A1', 'BIA', 3, ?),"
                          " ('A2', 'CAIO', 1.5, ?), ('A3', 'DANI', 2, ?), ('A4', 'EDU', 4, ?)"),
             {true, true, true, true, true});
    // Open instalments, a year of received ones with their agents, and older history.
    const QString dia = g.pg ? QStringLiteral("(date '2026-01-01' + (x % 365))")
                             : QStringLiteral("date('2026-01-01', '+' || (x % 365) || ' days')");
    // Dates in 2019, outside Inicio to Fim, so the older rows add weight to the table without
    // belonging to the period asked for.
    const QString antigo = g.pg ? QStringLiteral("(date '2019-01-01' + (x % 365))")
                                : QStringLiteral("date('2019-01-01', '+' || (x % 365) || ' days')");
    // x decides the kind of row: below 200,000 open, with no DTBAIXA; up to 399,999 received in
    // 2026, with an agent and, except when x is a multiple of 7, a bonus; beyond that, old
    // history. x / 3 and 1 + x % 3 number three instalments per order. Keep the space after each
    // SQL % sign: "x %3" would be taken as a place marker by arg().
    g.insere(c, LinhasMovfin,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, DTPGTO,"
                            " DTLCTO, DTBAIXA, VENDEDOR, AT_COBRANCA, BONUS_COBRANCA, DESCRICAO)"),
             QStringLiteral("'C', %1, '001', x / 3, 1 + x % 3, CASE WHEN x < %2 THEN 'BR' ELSE 'CH' END,"
                            " CASE WHEN x < %3 THEN 'N' ELSE 'S' END, 'C', 100, 100, CASE WHEN x < %2 THEN %4 ELSE %5 END,"
                            " %5, CASE WHEN x < %3 THEN NULL WHEN x < %2 THEN %4 ELSE %5 END, 'V1',"
                            " CASE WHEN x >= %3 AND x < %2 THEN 'A' || (x % 5) END,"
                            " CASE WHEN x >= %3 AND x < %2 AND x % 7 <> 0 THEN 2.5 END, 'VENDA'")
                 .arg(g.codigo(QStringLiteral("1 + x % %1").arg(Clientes)))
                 .arg(Abertas + Recebidas)
                 .arg(Abertas)
                 .arg(dia, antigo));
    c.commit();
    // Run after the load, so that the planner knows the table sizes before any query is timed.
    c.exec(g.pg ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// The connection the application code itself works on, so baselines and measured code share one
// engine. Call it after prepara has succeeded.
db::Connection& conexao()
{
    return core::DM->connection();
}

// ---- the quote import ----

QString planilhaOrcamento()
{
    const QString arquivo = pasta.filePath(QStringLiteral("orcamento.xlsx"));
    // Written by the first caller and then shared by both import benchmarks and both engines; its
    // content depends on the row sizes and not on the database.
    if (QFile::exists(arquivo))
        return arquivo;
    QList<QVariantList> linhas;
    for (int r = 0; r < LinhasOrc; ++r) {
        const int i = produtoDaLinha(r);
        // One row in four carries the ISBN-10, 1,250 of 5,000, and the others the EAN. Quantities
        // cycle through 1, 2 and 3.
        linhas << QVariantList{r % 4 == 0 ? isbn10(i) : Bib::OutraFormaISBN(isbn10(i)), QStringLiteral("TITULO"), 1 + r % 3};
    }
    nvx::testing::gravaPlanilhaDados(arquivo, {QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                                     linhas, true, sheet::EscritorXlsx::Estilo::Texto);
    return arquivo;
}

// The reader alone, then each row's product by one indexed statement.
void BM_ImportacaoSoLeituraEBusca(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // Made before mede is called, so writing the file isn't part of either time.
    const QString arquivo = planilhaOrcamento();
    // The first function prepares each run and the second is the timed work, which returns an
    // empty text on success or the reason it failed.
    baseDe(backend, "importacao") = nvx::bench::mede(state, [] {}, [&] {
        orders::PlanilhaOrcamento p;
        QString erro;
        if (!orders::LePlanilhaOrcamento(arquivo, p, &erro))
            return erro;
        QSqlQuery q(conexao().database());
        // Prepared once and executed again for each row, so the lookups don't pay for parsing the
        // statement 5,000 times.
        q.prepare(QStringLiteral("select nbook, title, sellpr from livros where isbn1=?"));
        int achados = 0;
        for (int r = 0; r < LinhasOrc; ++r) {
            const int i = produtoDaLinha(r);
            // Searches by the EAN even where the spreadsheet has an ISBN-10, which keeps the
            // baseline at one lookup per row. The 200 retry products aren't found this way, so the
            // final test asks for some hits and not for all.
            nvx::bench::exige(q, {Bib::OutraFormaISBN(isbn10(i))});
            achados += q.next() ? 1 : 0;
        }
        return achados > 0 ? QString() : QStringLiteral("nothing found");
    });
}

void BM_Importacao(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    const QString arquivo = planilhaOrcamento();
    int naoEncontrados = 0;
    // Opening the customer, the discounts and the auxiliary header is preparation for each run and
    // stays out of the timed part.
    const double media = nvx::bench::mede(state, [] {
        Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("CL0001"));
        sales::AbreDescontosCliente(QStringLiteral("CL0001"));
        sales::IniciaAuxCtr();
    }, [&] {
        // Reading the file is timed here because the baseline reads it too; the ratio then shows
        // what the import adds to reading and searching.
        orders::PlanilhaOrcamento p;
        QString erro;
        if (!orders::LePlanilhaOrcamento(arquivo, p, &erro))
            return erro;
        orders::ImportacaoOrcamento imp(QStringLiteral("CL0001"));
        if (!imp.ImportaPlanilha(p, &erro))
            return erro;
        naoEncontrados = imp.NaoEncontrados;
        return QString();
    });
    state.counters["nao_encontrados"] = naoEncontrados;
    // Divides by the mean that the baseline stored for this same engine.
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "importacao"));
}

// ---- the bonus list ----

receivables::CriteriosCobranca criterios()
{
    // Shared by the bonus and linking baselines, so they ask for the same branch and period.
    // Branch 001 is the one given to the generated MOVFIN rows.
    receivables::CriteriosCobranca c;
    c.filial = QStringLiteral("001");
    c.inicio = Inicio;
    c.fim = Fim;
    c.data = receivables::CriteriosCobranca::Data::Baixa;
    return c;
}

void BM_BonusSoSql(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // The condition and its text are built outside the timing, which leaves just preparing,
    // opening and walking the query.
    const receivables::CondicaoCobranca condicao = receivables::CondicaoBonus(criterios());
    const QString sql = receivables::SqlBonus(condicao);
    baseDe(backend, "bonus") = nvx::bench::mede(state, [] {}, [&] {
        db::Query q(&conexao());
        receivables::PreparaCobranca(q, sql, condicao.valores);
        int n = 0;
        for (q.open(); !q.eof(); q.next())
            ++n;
        // An empty result counts as a failure, since a filter that matches nothing would give a
        // time without meaning.
        return n > 0 ? QString() : QStringLiteral("nothing selected");
    });
}

void BM_Bonus(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    int n = 0;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        // A new list for each run, so no rows are carried over and each run pays for the full
        // load.
        db::MemDataSet lista;
        receivables::CarregaBonus(lista, criterios());
        n = lista.recordCount();
        return n > 0 ? QString() : QStringLiteral("nothing selected");
    });
    state.counters["linhas"] = n;
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "bonus"));
}

// ---- the linking screen's filter ----

void BM_VinculacaoSoSql(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    receivables::CriteriosCobranca c = criterios();
    // The linking screen applies the period to the due date, not to the receipt date that
    // criterios sets for the bonus.
    c.data = receivables::CriteriosCobranca::Data::Vencimento;
    const receivables::CondicaoCobranca condicao = receivables::CondicaoVinculacao(c);
    const QString sql = receivables::SqlVinculacao(condicao);
    baseDe(backend, "vinculacao") = nvx::bench::mede(state, [] {}, [&] {
        db::Query q(&conexao());
        receivables::PreparaCobranca(q, sql, condicao.valores);
        int n = 0;
        for (q.open(); !q.eof(); q.next())
            ++n;
        return n > 0 ? QString() : QStringLiteral("nothing selected");
    });
}

void BM_Vinculacao(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    int n = 0;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        // The form is created inside the timed part, so the ratio includes its construction as
        // well as the filter.
        receivables::TFrmCobrVinculacao f;
        // The dates are entered as text in the day/month/year form, and are the same two dates the
        // baseline binds.
        f.EdtInicio->setText(Inicio.toString(QStringLiteral("dd/MM/yyyy")));
        f.EdtFim->setText(Fim.toString(QStringLiteral("dd/MM/yyyy")));
        f.BtnFiltrarClick();
        n = f.CRec->Lista.recordCount();
        return n > 0 ? QString() : QStringLiteral("nothing selected");
    });
    state.counters["linhas"] = n;
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "vinculacao"));
}

// ---- the collection spreadsheet ----

db::MemDataSet& listaPlanilha()
{
    // Filled on the first call and kept for the whole run; active() tells whether that has
    // happened. Both spreadsheet benchmarks read this one list, so they write the same cells.
    static db::MemDataSet l;
    if (l.active())
        return l;
    l.addField(QStringLiteral("Codigo"), db::FieldType::String, 8);
    l.addField(QStringLiteral("Nome"), db::FieldType::String, 60);
    l.addField(QStringLiteral("Cidade"), db::FieldType::String, 40);
    l.addField(QStringLiteral("Vlpgto"), db::FieldType::Currency);
    l.addField(QStringLiteral("Qtde"), db::FieldType::Integer);
    l.createDataSet();
    for (int i = 0; i < LinhasPlanilha; ++i)
        l.appendRecord({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("CLIENTE %1").arg(i),
                        QStringLiteral("SANTOS"), 100.0 + i % 97, 1 + i % 5});
    return l;
}

const receivables::PlanilhaCobranca& formatoPlanilha()
{
    // One format serves the writer baseline and the export, so titles and columns can't drift
    // apart. The third value in a column marks it as numeric.
    static const receivables::PlanilhaCobranca p{
        QStringLiteral("Vinculação de Cobrança"), 3, 2, QStringLiteral("Período: 01/01/2026 a 31/12/2026"),
        {{QStringLiteral("Codigo"), QStringLiteral("Código")}, {QStringLiteral("Nome"), QStringLiteral("Nome")},
         {QStringLiteral("Cidade"), QStringLiteral("Cidade")}, {QStringLiteral("Vlpgto"), QStringLiteral("Valor"), true},
         {QStringLiteral("Qtde"), QStringLiteral("Qtde"), true}},
        {}, {}};
    return p;
}

// Needs no database, so it skips prepara and leaves the engine argument unused. Its mean goes in
// the SQLite slot, where BM_Planilha looks for it.
void BM_PlanilhaSoEscritor(benchmark::State& state, db::Backend)
{
    db::MemDataSet& l = listaPlanilha();
    const QString arquivo = pasta.filePath(QStringLiteral("so.xlsx"));
    baseDe(db::Backend::SQLite, "planilha") = nvx::bench::mede(state, [] {}, [&] {
        sheet::EscritorXlsx x(arquivo, true);
        x.novaPlanilha();
        // Title and period take rows 1 and 2, the column titles row 4 and the data starts at row
        // 5.
        x.escreve(1, 2, formatoPlanilha().titulo, sheet::EscritorXlsx::Estilo::Negrito);
        x.escreve(2, 2, formatoPlanilha().periodo);
        int c = 1;
        for (const auto& col : formatoPlanilha().colunas)
            x.escreve(4, c++, col.titulo, sheet::EscritorXlsx::Estilo::Negrito);
        int linha = 5;
        // The list is shared and the previous pass left it at its end, so it must be rewound
        // before each run.
        for (l.first(); !l.eof(); l.next(), ++linha) {
            c = 1;
            for (const auto& col : formatoPlanilha().colunas)
                x.escreve(linha, c++, col.numero ? QVariant(l[col.campo].asFloat()) : QVariant(l[col.campo].asString()),
                          col.numero ? sheet::EscritorXlsx::Estilo::Decimal2 : sheet::EscritorXlsx::Estilo::Texto);
        }
        // Closing the file is part of the timed work, and its result decides whether the run
        // counts as written.
        return x.fecha() ? QString() : QStringLiteral("not written");
    });
}

void BM_Planilha(benchmark::State& state, db::Backend)
{
    db::MemDataSet& l = listaPlanilha();
    const QString arquivo = pasta.filePath(QStringLiteral("cobranca.xlsx"));
    const double media = nvx::bench::mede(state, [] {}, [&] {
        return receivables::GravaPlanilhaCobranca(arquivo, l, formatoPlanilha()) ? QString() : QStringLiteral("not written");
    });
    nvx::bench::razao(state, "x_base", media, baseDe(db::Backend::SQLite, "planilha"));
}

} // namespace

// The baseline is named first in each pair because the other benchmark reads its stored mean. The
// spreadsheet pair is registered for one engine alone, as neither half touches the database.
NVX_BENCH_COMPARA(BM_PlanilhaSoEscritor, BM_Planilha, SQLite, 3, 3);
NVX_BENCH_COMPARA(BM_ImportacaoSoLeituraEBusca, BM_Importacao, SQLite, 3, 3);
NVX_BENCH_COMPARA(BM_VinculacaoSoSql, BM_Vinculacao, SQLite, 5, 5);
NVX_BENCH_COMPARA(BM_BonusSoSql, BM_Bonus, SQLite, 5, 5);
NVX_BENCH_COMPARA(BM_ImportacaoSoLeituraEBusca, BM_Importacao, PostgreSQL, 3, 3);
NVX_BENCH_COMPARA(BM_VinculacaoSoSql, BM_Vinculacao, PostgreSQL, 5, 5);
NVX_BENCH_COMPARA(BM_BonusSoSql, BM_Bonus, PostgreSQL, 5, 5);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
