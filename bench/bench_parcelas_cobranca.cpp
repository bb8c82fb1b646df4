// The store-credit instalments to the bank and the overdue orders to the collection
// agency over a large receivables base (2,000,000 MOVFIN rows by default, size in
// NVX_BENCH_MOVFIN), on SQLite and, when the test server is configured, PostgreSQL:
// - the instalment filter over 200,000 open instalments of 60,000 orders, beside its
//   two statements read plainly;
// - one file of 50,000 details with its stamps, beside the record builder writing the
//   same lines alone;
// - the agency's filter for 5,000 overdue orders beside its grouped statement, and
//   its file with the collection marks beside the same records written alone;
// - a 10,000-line agency return applied, beside its parser and the same conditional
//   write-offs by plain statements.
// Each run's line gives its ratio to its baseline ("x_base"); the two files also give
// it against the records alone plus the bare updates of their rows ("x_piso"), the
// least the stamps the file requires can cost.
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "core/testing/esquemas.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/arquivoremessa.h"
#include "receivables/configboleto.h"
#include "receivables/pagadorboleto.h"
#include "receivables/remessacobrancabd.h"
#include "receivables/remessaparcelascred.h"
#include "receivables/remessas/remessacobranca.h"
#include "receivables/remessas/remessaparcelas.h"
#include "receivables/retornos/retornocobranca.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace nvx;
using namespace nvx::receivables;

namespace {

// Times the receivables routines for bank instalments and agency collection against plainer code
// doing the core of the same work. preenche loads three separate groups of rows, told apart by
// order number: from 1,000,000 for the instalments, 2,000,000 for the overdue orders and 3,000,000
// for the return. Each baseline benchmark stores its mean time in the map base, and the routine's
// benchmark reads it afterwards to report a ratio, so baselines must run first. Benchmarks that
// change rows put them back, because the later ones select by those same columns.
const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
// 200,000 instalments over 60,000 orders give the first 20,000 orders four instalments and the
// other 40,000 three. Linhas must exceed the 220,000 rows of the three special groups, which
// preenche takes out of the total.
constexpr int Parcelas = 200000, Pedidos = 60000, Escritas = 50000;
constexpr int PedidosCobranca = 5000, LinhasRetorno = 10000, Clientes = 20000;
// The windows keep the groups apart: instalments fall due from 1 to 30 May, overdue orders from 1
// to 28 March, and the rows of the return carry 10 February, outside both.
const QDate InicioParcelas(2026, 5, 1), FimParcelas(2026, 5, 31);
const QDate InicioCobranca(2026, 3, 1), FimCobranca(2026, 3, 31);

nvx::bench::BaseBench bases[2];
// Mean time of each baseline, by engine and then by name.
std::map<std::string, double> base[2];

// SQL expression for a start date plus a number of days, itself given as SQL. PostgreSQL adds an
// integer to a date, while SQLite needs a modifier text such as '+1 days'. With a start of
// 2026-05-01 and x % 30, row x = 31 gives 2 May.
QString dia(const nvx::bench::Gerador& g, const char* inicio, const QString& dias)
{
    return g.pg ? QStringLiteral("(date '%1' + (%2))").arg(QLatin1String(inicio), dias)
                : QStringLiteral("date('%1', '+' || (%2) || ' days')").arg(QLatin1String(inicio), dias);
}

// Runs the whole load in one transaction. The customer of an instalment is derived from its order
// number, so all instalments of an order share one customer, and each of the 20,000 customers has
// three such orders. Overdue rows pair up by x / 2: x = 2 and x = 3 are instalments 1 and 2 of
// order 2000001, due on 3 and 4 March, 25 each.
void preenche(db::Connection& c)
{
    c.beginTransaction();
    // By default 2,000,000 - 200,000 - 10,000 - 10,000 = 1,780,000 ordinary rows, so that the
    // total stays at Linhas once the special groups are added.
    nvx::bench::preencheMovfin(c, Linhas - Parcelas - 2 * PedidosCobranca - LinhasRetorno, 50000);
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    // Leaves branch 001 as the only company row, the one the configuration and the receivables
    // below refer to.
    c.exec(QStringLiteral("DELETE FROM EMPRESA"));
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC) VALUES ('001', 'Livraria Norte', "
                          "'LIVRARIA NORTE LTDA', '11.222.333/0001-81')"));
    c.exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, CARTEIRA, VARIACAO, "
                          "DIASPROT, JUROS) VALUES ('001', '001', 'BANCO DO BRASIL', '1234', '123456', '1234567', '17', "
                          "'19', 10, 0.033)"));
    c.exec(QStringLiteral("INSERT INTO CONTA (CODIGO, NOME, NUMBCO) VALUES ('CC1', 'CONTA MOVIMENTO', '237')"));
    // Customers 800000 to 819999. The CGC must be filled, because the agency's selection leaves
    // out customers without one.
    g.insere(c, Clientes,
             QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP, TELRES)"),
             g.codigo(QStringLiteral("800000 + x"))
                 + QStringLiteral(", 'C', 'CLIENTE', 'CLIENTE DA LIVRARIA', 'F', '529.982.247-25', 'Rua das Flores', '45', "
                                  "'Tijuca', 'Rio de Janeiro', 'RJ', '20500-100', '2123456789'"));
    // The open store-credit instalments: order 1,000,000 + x % 60,000, instalment
    // 1 + x / 60,000, due in May.
    g.insere(c, Parcelas,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, DTVENCTO)"),
             QStringLiteral("'C', %1, '001', 1000000 + x % %2, 1 + x / %2, 'BR', 'N', 'C', 100 + x % 50, %3, %3")
                 .arg(g.codigo(QStringLiteral("800000 + (x % %1) % %2").arg(Pedidos).arg(Clientes)))
                 .arg(Pedidos)
                 .arg(dia(g, "2026-05-01", QStringLiteral("x % 30"))));
    // The overdue orders for the agency: two instalments each, due in March.
    g.insere(c, 2 * PedidosCobranca,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, DTVENCTO, "
                            "DT_DOCTO)"),
             QStringLiteral("'C', %1, '001', 2000000 + x / 2, 1 + x % 2, 'BR', 'N', 'C', 25, %2, %2, '2026-01-10'")
                 .arg(g.codigo(QStringLiteral("800000 + (x / 2) % %1").arg(Clientes)))
                 .arg(dia(g, "2026-03-01", QStringLiteral("x % 28"))));
    // The instalments with the agency, one per order, paid in the return.
    g.insere(c, LinhasRetorno,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, COBRANCA)"),
             QStringLiteral("'C', %1, '001', 3000000 + x, '1', 'BR', 'N', 'C', 100, '2026-02-10', %2")
                 .arg(g.codigo(QStringLiteral("800000 + x % %1").arg(Clientes)), g.pg ? QStringLiteral("true") : QStringLiteral("1")));
    c.commit();
    // Run after the commit, on both engines, so that the planner knows the row counts and value
    // spread of the finished load.
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return false;
    // Reopened so that the dataset holds the EMPRESA row of the base just selected rather than
    // rows read earlier.
    core::DM->Empr.close();
    core::DM->Empr.open();
    core::principal().vNCaixa = QStringLiteral("01");
    return true;
}

// Connection of the data module; the benchmarks use it only after prepara has succeeded.
db::Connection& conexao()
{
    return core::DM->connection();
}

// Returns a reference, used both to store a baseline and to read it. A name not yet stored is
// created with 0, so a compared benchmark run without its baseline has no real time to divide by.
double& baseDe(db::Backend backend, const char* nome)
{
    return base[nvx::bench::motor(backend)][nome];
}

// ---- the instalment filter ----

// The filter's two statements as the screen runs them, read plainly.
void BM_FiltroSoSql(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // Common tail of both statements, so that the count by order and the list of instalments cover
    // the same selection. A null or blank document number and a null or false collection mark both
    // count as free.
    const QString selecao = QStringLiteral(
        " from movfin m where m.dtpgto between :inicio and :fim and m.nped>0 and (m.ndocto is null or trim(m.ndocto)='')"
        " and (m.cobranca is null or m.cobranca=:nao) and m.baixa='N' and m.fpg='BR'");
    // The first function passed to mede restores the state for a run and the second does the work,
    // returning an empty string on success or a message on failure.
    baseDe(backend, "filtro") = nvx::bench::mede(state, [] {}, [&] {
        db::Query a(&conexao());
        a.setSql(QStringLiteral("select nped, count(*) as qt from movfin where dtpgto<:hoje and dtbaixa is null and nped in"
                                " (select m.nped")
                 + selecao + QStringLiteral(") group by nped"));
        db::Query q(&conexao());
        q.setSql(QStringLiteral("select m.nreg, m.nped, m.compl, m.cliforn, m.dtpgto, m.vlpgto") + selecao
                 + QStringLiteral(" order by m.nreg"));
        // The shared tail puts these three parameters in both statements; hoje exists only in the
        // first.
        for (db::Query* x : {&a, &q}) {
            x->setParam(QStringLiteral("inicio"), InicioParcelas);
            x->setParam(QStringLiteral("fim"), FimParcelas);
            x->setParam(QStringLiteral("nao"), false);
        }
        a.setParam(QStringLiteral("hoje"), core::agoraServidor().date());
        // Walks through both results to the end, so that fetching the rows is part of the time.
        // The first statement may return nothing when the server date is before the due dates; the
        // second still makes n positive.
        qint64 n = 0;
        for (a.open(); !a.eof(); a.next())
            n += a.field(1).asInteger();
        for (q.open(); !q.eof(); q.next())
            ++n;
        return n > 0 ? QString() : QStringLiteral("nothing selected");
    });
}

void BM_Filtro(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    size_t n = 0;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        n = FiltraParcelasCred(conexao(), InicioParcelas, FimParcelas, 0, core::agoraServidor().date()).size();
        // The filter must find exactly the 200,000 loaded instalments. A lower figure usually
        // means that an earlier benchmark left document numbers or marks behind.
        return n == Parcelas ? QString() : QStringLiteral("filter found %1").arg(n);
    });
    state.counters["parcelas"] = double(n);
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "filtro"));
}

// ---- one file of 50,000 details ----

struct Arquivo {
    // The folder is deleted with the struct, and the file in it goes too.
    QTemporaryDir pasta;
    DadosRemessa d;
    // Agreement, portfolio and variation repeat the CONFIGBOL row inserted by preenche.
    CamposParcelas campos{QStringLiteral("1234567"), QStringLiteral("17"), QStringLiteral("19"), false, true};
    std::vector<ParcelaCred> parcelas;
    QString nome() const { return pasta.filePath(QStringLiteral("PARCELAS.REM")); }
};

// Needs prepara first, since it reads through the current connection. One date serves both the
// records and the filter.
void preparaArquivo(Arquivo& a)
{
    ConfigBoleto::le(conexao(), QStringLiteral("001"), QStringLiteral("001"), &a.d.config);
    a.d.cgcEmpresa = QStringLiteral("11.222.333/0001-81");
    a.d.razaoEmpresa = QStringLiteral("LIVRARIA NORTE LTDA");
    a.d.hoje = core::agoraServidor().date();
    a.parcelas = FiltraParcelasCred(conexao(), InicioParcelas, FimParcelas, 0, a.d.hoje);
}

// The 50,000 details of the marked groups (the first instalments found), their
// payers read together; `escreve` marks them written.
QByteArrayList registros(Arquivo& a, bool escreve)
{
    // Customers repeat in this list: 50,000 instalments fall on at most 20,000 codes. The map
    // holds one payer for each, and at() below throws if a code was not read.
    QStringList clientes;
    for (int i = 0; i < Escritas; ++i)
        clientes << a.parcelas[size_t(i)].cliforn;
    const std::map<QString, PagadorBoleto> pagadores = PagadorBoleto::leVarios(conexao(), QStringLiteral("C"), clientes);
    // Records are numbered from the size of the list. The header is 1, the details run from 2 to
    // 50,001 and the trailer is 50,002.
    QByteArrayList linhas{HeaderParcelas(QStringLiteral("001"), a.d, a.campos)};
    for (int i = 0; i < Escritas; ++i) {
        ParcelaCred& p = a.parcelas[size_t(i)];
        linhas << DetalheParcelas(QStringLiteral("001"), a.d, a.campos,
                                  {p.nped, p.compl_, p.dtpgto, p.valor, pagadores.at(p.cliforn)}, int(linhas.size()) + 1);
        // Changes the caller's instalments, not only the returned lines: GravaRemessaParcelasCred
        // later receives these same entries. Those after the first 50,000 are left as the filter
        // returned them.
        p.escrita = escreve;
        p.ndocto = DocumentoParcela(p.nped, p.compl_);
    }
    linhas << TrailerParcelas(int(linhas.size()) + 1);
    return linhas;
}

// Clears what the stamps wrote, only in the order range of the instalments. Without it the filter
// would pass over the rows that already have a document number, and the next benchmark would find
// fewer than 200,000.
void desmarcaParcelas()
{
    conexao().exec(QStringLiteral("UPDATE MOVFIN SET IMP=NULL, NDOCTO=NULL, BANCO=NULL, CONTA=NULL WHERE NPED>=1000000 AND "
                                  "NPED<2000000"));
}

void BM_ArquivoSoRegistros(benchmark::State& state, db::Backend backend)
{
    Arquivo a;
    if (!prepara(state, backend))
        return;
    preparaArquivo(a);
    // Building the records, reading the payers and writing the file directly: no temporary name,
    // no layout check and no change in MOVFIN.
    baseDe(backend, "arquivo") = nvx::bench::mede(state, [] {}, [&] {
        const QByteArray texto = cobranca::TextoArquivo(registros(a, false));
        QFile f(a.nome());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
            return QStringLiteral("write failed");
        return QString();
    });
}

// The floor of the stamps: the same 200,000 rows updated by two bare statements over
// their keys' range, with the same columns written (the 50,000 written ones each with
// a document number of its own), without the file, the conditions or the bound keys.
void BM_ArquivoSoUpdate(benchmark::State& state, db::Backend backend)
{
    Arquivo a;
    if (!prepara(state, backend))
        return;
    preparaArquivo(a);
    // The two updates work on ranges of nreg, which requires the filter's result to be in nreg
    // order and no other row to lie between. The total checked at the end, 50,000 + 150,000, would
    // reveal a foreign row.
    const qint64 primeira = a.parcelas.front().nreg, ultimaEscrita = a.parcelas[Escritas - 1].nreg;
    const qint64 ultima = a.parcelas.back().nreg;
    baseDe(backend, "piso_arquivo") = nvx::bench::mede(state, [&] { desmarcaParcelas(); }, [&] {
        db::Connection& c = conexao();
        db::Transaction t(c);
        const int escritas = c.exec(QStringLiteral("update movfin set imp='0', banco='001', conta=?, ndocto=cast(nreg as "
                                                   "varchar(20)) where nreg between ? and ?"),
                                    {a.d.config.CONTA, primeira, ultimaEscrita});
        const int classificadas = c.exec(QStringLiteral("update movfin set imp='0' where nreg > ? and nreg <= ?"),
                                         {ultimaEscrita, ultima});
        // The commit is inside the measured work, as it is in the routine this floor is compared
        // with.
        t.commit();
        return escritas + classificadas == Parcelas ? QString() : QStringLiteral("updated %1").arg(escritas + classificadas);
    });
    desmarcaParcelas();
}

// "Boletos" and "Gravar": the details, the layout guard, the file in its temporary,
// the stamps of the 200,000 instalments (50,000 with their document numbers), the
// rename and the commit.
void BM_ArquivoParcelas(benchmark::State& state, db::Backend backend)
{
    Arquivo a;
    if (!prepara(state, backend))
        return;
    preparaArquivo(a);
    // Each run starts with unstamped rows and no file, so the existence check at the end proves
    // that this run produced it.
    const double media = nvx::bench::mede(state, [&] {
        desmarcaParcelas();
        QFile::remove(a.nome());
    }, [&] {
        // Rebuilt in each run, because the baseline also includes the records and the payers in
        // its time. Passing true marks the 50,000 as written before they are stamped.
        const QByteArrayList linhas = registros(a, true);
        cobranca::ConferirRegistros(linhas, 400, QStringLiteral("001"));
        ArquivoRemessa arquivo(a.nome());
        if (!arquivo.cria())
            return QStringLiteral("no temporary file");
        GravaRemessaParcelasCred(conexao(), arquivo, cobranca::TextoArquivo(linhas), a.parcelas, QStringLiteral("001"),
                                 a.d.config.CONTA);
        return QFile::exists(a.nome()) ? QString() : QStringLiteral("no file");
    });
    // Counted before the rows are cleared, so it shows what the last run stamped: 50,000 when
    // every written instalment got its document number.
    state.counters["escritas"] = double(
        conexao().scalar(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NDOCTO IS NOT NULL AND NPED>=1000000 AND NPED<2000000"))
            .toInt());
    desmarcaParcelas();
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "arquivo"));
    // Against the records alone plus the bare updates of the same rows.
    nvx::bench::razao(state, "x_piso", media, baseDe(backend, "arquivo") + baseDe(backend, "piso_arquivo"));
}

// ---- the agency's remittance ----

const QDate T2(2026, 3, 29);

void BM_CobrancaSoSql(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // One row for each order and customer, with a count of 2 and a sum of 50, so 10,000 overdue
    // instalments must come back as 5,000 rows.
    baseDe(backend, "cobranca") = nvx::bench::mede(state, [] {}, [&] {
        db::Query q(&conexao());
        q.setSql(QStringLiteral("select m.nped, m.cliforn, count(*) as qt, sum(m.vlpgto) as vl from movfin m join cliforn c"
                                " on c.codigo=m.cliforn and c.tipo='C' where m.dtpgto between :inicio and :fim and m.baixa='N' and"
                                " (m.cobranca is null or m.cobranca=:nao) and c.cgc is not null and trim(c.cgc)<>''"
                                " group by m.nped, m.cliforn order by m.nped, m.cliforn"));
        q.setParam(QStringLiteral("inicio"), InicioCobranca);
        q.setParam(QStringLiteral("fim"), FimCobranca);
        q.setParam(QStringLiteral("nao"), false);
        int n = 0;
        for (q.open(); !q.eof(); q.next())
            ++n;
        return n == PedidosCobranca ? QString() : QStringLiteral("statement found %1").arg(n);
    });
}

void BM_CobrancaFiltro(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        // The result is compared with the same 5,000 orders as the plain statement, so both have
        // done equivalent work when the ratio is taken.
        const FiltroCobranca f = FiltraCobranca(conexao(), InicioCobranca, FimCobranca, 0, T2);
        return f.pedidos.size() == PedidosCobranca ? QString() : QStringLiteral("filter found %1").arg(f.pedidos.size());
    });
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "cobranca"));
}

void BM_CobrancaSoRegistros(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    if (!prepara(state, backend))
        return;
    // One fixed debtor serves all orders, which keeps database reads out of this baseline.
    DevedorCobranca d;
    d.CODIGO = QStringLiteral("800001");
    d.NOME = QStringLiteral("CLIENTE");
    d.CGC = QStringLiteral("52998224725");
    d.ENDERECO = QStringLiteral("Rua das Flores");
    d.CIDADE = QStringLiteral("Rio de Janeiro");
    d.ESTADO = QStringLiteral("RJ");
    d.CEP = QStringLiteral("20500100");
    d.TELRES = QStringLiteral("2123456789");
    const QDate hoje = core::agoraServidor().date();
    baseDe(backend, "arqcobranca") = nvx::bench::mede(state, [] {}, [&] {
        QByteArrayList r{CabecalhoCobranca(QStringLiteral("11222333000181"), QStringLiteral("LIVRARIA NORTE LTDA"), hoje)};
        // Four records for each order: debtor, debt and two instalments of 25 that add up to the
        // debt's 50. Order 2000000 takes numbers 2 to 5 and the next one 6 to 9, so the trailer is
        // number 20,002.
        for (int p = 0; p < PedidosCobranca; ++p) {
            const QString nped = QString::number(2000000 + p);
            r << DevedorCobrancaRegistro(int(r.size()) + 1, d);
            r << DividaCobranca(int(r.size()) + 1, nped, d.CGC, QDate(2026, 1, 10), hoje, 2, Currency::fromDouble(50));
            for (int i = 1; i <= 2; ++i)
                r << ParcelaCobranca(int(r.size()) + 1, nped, QString::number(i), QDate(2026, 3, 10), Currency::fromDouble(25));
        }
        r << TrailerCobranca(int(r.size()) + 1, PedidosCobranca, 2 * PedidosCobranca);
        const QByteArray texto = cobranca::TextoArquivo(r);
        QFile f(pasta.filePath(QStringLiteral("SO.TXT")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
            return QStringLiteral("write failed");
        return QString();
    });
}

// The floor of the marks: the same 10,000 rows marked by one bare statement.
void BM_CobrancaSoUpdate(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // Used before each run and once more at the end, so that every run marks rows that are
    // unmarked.
    const auto desmarca = [] {
        conexao().exec(QStringLiteral("UPDATE MOVFIN SET COBRANCA=NULL WHERE NPED>=2000000 AND NPED<3000000"));
    };
    baseDe(backend, "piso_cobranca") = nvx::bench::mede(state, desmarca, [&] {
        const int n = conexao().exec(QStringLiteral("update movfin set cobranca=? where nped>=2000000 and nped<3000000"), {true});
        return n == 2 * PedidosCobranca ? QString() : QStringLiteral("marked %1").arg(n);
    });
    // The marks must be gone before BM_CobrancaArquivo, which runs its filter ahead of its own
    // first reset and would find no marked order.
    desmarca();
}

// The records read and built from the filter, the file, the 10,000 collection marks.
void BM_CobrancaArquivo(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    if (!prepara(state, backend))
        return;
    // Filtered once, outside the measured work; each run builds its file from this same selection.
    const FiltroCobranca f = FiltraCobranca(conexao(), InicioCobranca, FimCobranca, 0, T2);
    const QString nome = pasta.filePath(QStringLiteral("COBR.TXT"));
    // Undoes the marks and the file of the previous run, so that each run writes both again.
    const double media = nvx::bench::mede(state, [&] {
        conexao().exec(QStringLiteral("UPDATE MOVFIN SET COBRANCA=NULL WHERE NPED>=2000000 AND NPED<3000000"));
        QFile::remove(nome);
    }, [&] {
        const ArquivoCobranca a = MontaArquivoCobranca(conexao(), f, QStringLiteral("SENARC"), QStringLiteral("11222333000181"),
                                                       QStringLiteral("LIVRARIA NORTE LTDA"), core::agoraServidor().date());
        ArquivoRemessa arquivo(nome);
        if (!arquivo.cria())
            return QStringLiteral("no temporary file");
        GravaCobranca(conexao(), arquivo, cobranca::TextoArquivo(a.linhas), a.parcelas);
        // Both instalments of each order must be in the file: 2 x 5,000 = 10,000.
        return a.parcelas.size() == size_t(2 * PedidosCobranca) ? QString() : QStringLiteral("sent %1").arg(a.parcelas.size());
    });
    conexao().exec(QStringLiteral("UPDATE MOVFIN SET COBRANCA=NULL WHERE NPED>=2000000 AND NPED<3000000"));
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "arqcobranca"));
    nvx::bench::razao(state, "x_piso", media, baseDe(backend, "arqcobranca") + baseDe(backend, "piso_cobranca"));
}

// ---- the agency's return ----

QByteArray retorno(int variante)
{
    // The number in the header makes the content for the baseline and for the routine differ,
    // while the detail lines stay the same.
    QByteArray b = QByteArray("0CABECALHO ") + QByteArray::number(variante) + "\r\n";
    for (int i = 0; i < LinhasRetorno; ++i) {
        // A detail is 120 characters filled at offsets counted from 0. Each replacement is as long
        // as the stretch it replaces, so the later offsets hold.
        QByteArray l(120, ' ');
        l[0] = '2';
        // Detail i names order 3000000 + i, padded to eight digits, as in 03000007 for i = 7.
        // These are the orders preenche loaded with the collection mark set.
        l.replace(32, 8, QByteArray::number(3000000 + i).rightJustified(8, '0'));
        l.replace(66, 2, "01");
        l.replace(74, 8, "20260210");
        l.replace(82, 8, "20260310");
        l.replace(90, 14, "00000000010000");
        l.replace(104, 11, "00000000250");
        b += l + "\r\n";
    }
    return b + "9TRAILER\r\n";
}

// Reopens the instalments of the return. BAIXA must be N again or the conditional updates would
// match nothing, and the value goes back to 100 because a write-off replaces it with value plus
// interest. The cash rows are found by the start of their description and deleted with the
// RETBANCO records, so that runs do not pile up.
void reabreRetorno()
{
    db::Connection& c = conexao();
    c.exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='N', DTBAIXA=NULL, PGCOBRANCA=NULL, VLPGTO=100, DTPGTO='2026-02-10', "
                          "DTBANCO=NULL, CONTA=NULL, BANCO=NULL WHERE NPED>=3000000"));
    c.exec(QStringLiteral("DELETE FROM RETBANCO"));
    c.exec(QStringLiteral("DELETE FROM CAIXA WHERE DESCRICAO LIKE 'Rec Cobran%' OR DESCRICAO LIKE 'Juros/Multa Cobran%'"));
}

void BM_RetornoSoUpdates(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    const QByteArray bytes = retorno(0);
    baseDe(backend, "retorno") = nvx::bench::mede(state, [] { reabreRetorno(); }, [&] {
        // Parsed inside the measured work, as in BM_Retorno, so the ratio compares only the two
        // ways of applying the lines.
        const std::vector<LinhaCobranca> linhas = LeRetornoCobranca(bytes);
        db::Connection& c = conexao();
        db::Transaction t(c);
        int feitas = 0;
        // One statement for each line, matching only an open instalment that is with the agency. A
        // line applied twice would change no row the second time, so the total of 10,000 shows
        // that each line found its own instalment. The parsed number 1 is sent as the text 1, the
        // form stored in COMPL.
        for (const LinhaCobranca& l : linhas)
            feitas += c.exec(QStringLiteral("update movfin set vlpgto=?, baixa='S', dtbaixa=?, pgcobranca=?, dtpgto=?, dtbanco=?,"
                                            " conta=?, banco=?, ret=0 where tipo='C' and nped=? and trim(compl)=? and baixa='N'"
                                            " and cobranca=?"),
                             {(l.valor + l.juros).toDouble(), l.credito, true, l.credito.addDays(1), l.credito.addDays(1),
                              QStringLiteral("CC1"), QStringLiteral("237"), l.nped, QString::number(l.parcela), true});
        t.commit();
        return feitas == LinhasRetorno ? QString() : QStringLiteral("wrote off %1").arg(feitas);
    });
    reabreRetorno();
}

// The screen's "&Iniciar" without the screen: the file parsed and checked, then
// applied with its write-offs and two cash rows each, recorded in RETBANCO.
void BM_Retorno(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    const QByteArray bytes = retorno(1);
    const double media = nvx::bench::mede(state, [] { reabreRetorno(); }, [&] {
        // The account and bank are those of the CONTA row from preenche, the branch is that of the
        // instalments, and the cash desk is the one prepara sets.
        ContextoCobranca ctx;
        ctx.conteudo = bytes;
        ctx.arquivo = QStringLiteral("RETORNO.TXT");
        ctx.conta = QStringLiteral("CC1");
        ctx.banco = QStringLiteral("237");
        ctx.caixa = QStringLiteral("01");
        ctx.filial = QStringLiteral("001");
        ctx.usuario = QStringLiteral("BENCH");
        ctx.quando = core::agoraServidor();
        const QStringList mensagens = AplicaRetornoCobranca(conexao(), LeRetornoCobranca(bytes), ctx);
        // An empty list means that the whole return was applied; otherwise the first message
        // becomes the error of the benchmark.
        return mensagens.isEmpty() ? QString() : mensagens.first();
    });
    reabreRetorno();
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "retorno"));
}

} // namespace

// Registration order matters: the plain version comes first in each pair and leaves the time that
// the second one divides by.
NVX_BENCH_COMPARA(BM_FiltroSoSql, BM_Filtro, SQLite, 5, 5);
// Registered ahead of the pair below, because BM_ArquivoParcelas adds this floor to the records'
// time for x_piso.
BENCHMARK_CAPTURE(BM_ArquivoSoUpdate, SQLite, db::Backend::SQLite)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_COMPARA(BM_ArquivoSoRegistros, BM_ArquivoParcelas, SQLite, 3, 3);
NVX_BENCH_COMPARA(BM_CobrancaSoSql, BM_CobrancaFiltro, SQLite, 5, 5);
// Must also precede its pair, for the same sum in BM_CobrancaArquivo; it comes after
// BM_CobrancaFiltro and leaves the orders unmarked.
BENCHMARK_CAPTURE(BM_CobrancaSoUpdate, SQLite, db::Backend::SQLite)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_COMPARA(BM_CobrancaSoRegistros, BM_CobrancaArquivo, SQLite, 3, 3);
NVX_BENCH_COMPARA(BM_RetornoSoUpdates, BM_Retorno, SQLite, 3, 3);
// The same sequence for PostgreSQL, whose baselines have their own map, so the ratios never mix
// engines.
NVX_BENCH_COMPARA(BM_FiltroSoSql, BM_Filtro, PostgreSQL, 5, 5);
BENCHMARK_CAPTURE(BM_ArquivoSoUpdate, PostgreSQL, db::Backend::PostgreSQL)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_COMPARA(BM_ArquivoSoRegistros, BM_ArquivoParcelas, PostgreSQL, 3, 3);
NVX_BENCH_COMPARA(BM_CobrancaSoSql, BM_CobrancaFiltro, PostgreSQL, 5, 5);
BENCHMARK_CAPTURE(BM_CobrancaSoUpdate, PostgreSQL, db::Backend::PostgreSQL)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_COMPARA(BM_CobrancaSoRegistros, BM_CobrancaArquivo, PostgreSQL, 3, 3);
NVX_BENCH_COMPARA(BM_RetornoSoUpdates, BM_Retorno, PostgreSQL, 3, 3);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
