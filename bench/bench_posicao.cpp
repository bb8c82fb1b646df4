// The stock position and the workbook report on a shop's catalogue: 1,000,000 products
// with 300,000 stock rows in the branch (5,000 of them negative) and 20,000 open workbook
// items of 2,000 products in its school quotes; on SQLite and, when the test server is
// configured, PostgreSQL. Sizes from NVX_BENCH_PRODUTOS, NVX_BENCH_ESTOQUE,
// NVX_BENCH_NEGATIVOS, NVX_BENCH_ITENS for a reduced run. Timed side by side:
// "Posição de Estoque" of the whole branch grouped by publisher, read whole, beside the
// same statement on the raw driver; its grouped report to PDF beside the report engine
// rendering the same rows from memory, and its first page in the viewer; "Estoque
// Negativo" to PDF; "&Novo Rel" of the workbook report beside the same items read and
// the same rows written by plain prepared statements in one transaction.
#include "bench/basebench.h"
#include "consignment/schools/apostilas.h"
#include "core/forms/tfrmpreview.h"
#include "core/testing/esquemas.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "stock/posicao/posicaoestoque.h"
#include "stock/posicao/tfrmrestl.h"
#include "stock/posicao/tfrmrgest.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

using namespace nvx;

namespace {

const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Estoque = nvx::bench::tamanho("NVX_BENCH_ESTOQUE", 300000);
const int Negativos = nvx::bench::tamanho("NVX_BENCH_NEGATIVOS", 5000);
const int Itens = nvx::bench::tamanho("NVX_BENCH_ITENS", 20000);
const int Apostilas = Itens / 10; // workbook products, ten open items each

using Base = nvx::bench::BaseBench;
Base bases[2];
std::map<std::string, double> medidas;
QTemporaryDir pasta;

void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto gera = [&](qint64 n, const QString& insercao, const QString& selecao) { g.insere(c, n, insercao, selecao); };
    const QString verdade = pg ? QStringLiteral("true") : QStringLiteral("1");
    // A publisher's code: "E" and five digits.
    const auto editora = [&](const QString& expr) {
        return QStringLiteral("'E' || substr(%1, 2)").arg(g.codigo(expr));
    };
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME) VALUES ('001', 'LIVRARIA NORVANE')"));
    c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('C00001', 'C', 'CLIENTE', '')"));
    gera(20, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN)"),
         editora(QStringLiteral("x")) + QStringLiteral(", 'F', 'EDITORA ' || x, 'ED' || x"));
    // Workbooks (section "4") are the first products; the stock rows are every third.
    gera(Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, PUBLISHER, ISBN1, SELLPR, PRCUSTO, MOEDA, CST)"),
         g.codigo(QStringLiteral("x")) + QStringLiteral(", 'TITULO ' || x, 'AUTOR ' || (x % 997), ")
             + editora(QStringLiteral("x % 20"))
             + QStringLiteral(", '978' || x, 10 + x % 90, 5, 'R$', CASE WHEN x < %1 THEN '4' ELSE '1' END").arg(Apostilas));
    gera(Estoque, QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, EXAME, CONSIG, LOCEST)"),
         g.codigo(QStringLiteral("CASE WHEN x < %1 THEN x ELSE x * 3 END").arg(Apostilas))
             + QStringLiteral(", '001', CASE WHEN x >= %1 AND x < %2 THEN -1 ELSE 1 + x % 7 END, 0, x % 3, x % 2, "
                              "'A' || (x % 50)")
                   .arg(Apostilas)
                   .arg(Apostilas + Negativos));
    // The school quotes: ten items each, one per workbook product in turn.
    const int quotes = Itens / 10;
    gera(quotes, QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, INSTITUICAO)"),
         QStringLiteral("x + 1, 'O', 'P', 'C00001', '001', ") + (pg ? QStringLiteral("date '2026-01-01', date '2026-01-01' + x")
                                                                    : QStringLiteral("'2026-01-01', date('2026-01-01', '+' || x || ' days')"))
             + QStringLiteral(", 'ES0001'"));
    gera(Itens, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, FILIAL, QTDE, QTBAIXA, BAIXA, ENV, PRLISTA, PRUNIT)"),
         QStringLiteral("x / 10 + 1, ") + g.codigo(QStringLiteral("(x * 7) % %1").arg(Apostilas))
             + QStringLiteral(", '001', 1 + x % 3, 0, 'R', ") + verdade + QStringLiteral(", 30, 27"));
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

stock::CriteriosPosicao porEditora(bool negativo = false)
{
    stock::CriteriosPosicao k;
    k.filialAtual = QStringLiteral("001");
    k.grupo = negativo ? 0 : 1;
    k.negativo = negativo;
    return k;
}

// The position read whole through the program's query.
void posicao(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Query q;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Posicao", backend), [] {}, [&] {
        stock::AbrePosicaoEstoque(q, conexao(backend), porEditora());
        state.counters["linhas"] = q.recordCount();
        q.close();
    });
}

// The same statement, its parameters bound by position, read whole on the raw driver.
void posicaoBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    db::Query modelo;
    stock::AbrePosicaoEstoque(modelo, c, porEditora());
    const db::ParsedSql texto = db::ParsedSql::parse(modelo.sql());
    modelo.close();
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("PosicaoBase", backend), [] {}, [&] {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(texto.text);
        QVariantList valores;
        for (int i = 0; i < texto.occurrences.size(); ++i)
            valores << QStringLiteral("001");
        nvx::bench::exige(q, valores);
        int n = 0;
        const int colunas = q.record().count();
        while (q.next())
            for (int i = 0; i < colunas; ++i)
                n += q.value(i).isValid();
        state.counters["valores"] = n;
    });
}

void pdf(core::TFrmModRel& r, const char* nome)
{
    if (!r.QR.exportPdf(pasta.filePath(QString::fromLatin1(nome))))
        throw std::runtime_error("PDF não gravado");
}

// From the criteria to the grouped report's PDF.
void relatorio(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Query q;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Relatorio", backend), [] {}, [&] {
        stock::AbrePosicaoEstoque(q, conexao(backend), porEditora());
        stock::TFrmRGEst r(q, 1);
        pdf(r, "posicao.pdf");
        q.close();
    });
}

// From the criteria to the first page of the grouped report in the viewer: the
// viewer counts the pages and draws the first few.
void primeiraPagina(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Query q;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("PrimeiraPagina", backend), [] {}, [&] {
        stock::AbrePosicaoEstoque(q, conexao(backend), porEditora());
        stock::TFrmRGEst r(q, 1);
        core::TFrmPreview v;
        v.setReport(&r.QR, QString());
        state.counters["paginas"] = v.pageCount();
        q.close();
    });
}

// The position's rows read once and held in memory.
void leLinhas(db::MemDataSet& linhas, db::Backend backend)
{
    db::Query q;
    stock::AbrePosicaoEstoque(q, conexao(backend), porEditora());
    for (int i = 0; i < q.fieldCount(); ++i)
        linhas.addField(q.field(i).name(), q.field(i).type(), 200);
    linhas.createDataSet();
    linhas.appendFrom(q);
    q.close();
}

// The report engine alone: the same rows held in memory, rendered to PDF.
void relatorioBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::MemDataSet linhas;
    leLinhas(linhas, backend);
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("RelatorioBase", backend), [] {}, [&] {
        stock::TFrmRGEst r(linhas, 1);
        pdf(r, "memoria.pdf");
    });
}

// The viewer's first page of the report over rows already read: the pages
// counted and the first few drawn.
void primeiraPaginaLinhas(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::MemDataSet linhas;
    leLinhas(linhas, backend);
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("PrimeiraPaginaLinhas", backend), [] {}, [&] {
        stock::TFrmRGEst r(linhas, 1);
        core::TFrmPreview v;
        v.setReport(&r.QR, QString());
        state.counters["paginas"] = v.pageCount();
    });
}

// "Estoque Negativo": the negative rows of the branch to PDF.
void negativo(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Query q;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Negativo", backend), [] {}, [&] {
        stock::AbrePosicaoEstoque(q, conexao(backend), porEditora(true));
        state.counters["linhas"] = q.recordCount();
        stock::TFrmREstl r(q);
        r.titulo = QStringLiteral("Estoque Negativo");
        pdf(r, "negativo.pdf");
        q.close();
    });
}

// "&Novo Rel" of the branch's workbook report.
void novoRel(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("NovoRel", backend), [] {}, [&] {
        const consignment::GeracaoApostilas g = consignment::GeraRelatorioApostilas(c, QStringLiteral("001"));
        if (!g.ok)
            throw std::runtime_error(g.erro.toStdString());
        state.counters["linhas"] = g.linhas;
    });
}

// Its baseline: in one transaction the old rows deleted, the open items read with their
// product and stock by one plain statement, and one prepared insert per row the
// allocation keeps (the same rows), on the raw driver.
void novoRelBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    consignment::GeraRelatorioApostilas(c, QStringLiteral("001"));
    const int esperadas = c.scalar(QStringLiteral("select count(*) from apostilas")).toInt();
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("NovoRelBase", backend), [] {}, [&] {
        c.database().transaction();
        QSqlQuery apaga(c.database());
        apaga.prepare(QStringLiteral("delete from apostilas where filial = ?"));
        nvx::bench::exige(apaga, {QStringLiteral("001")});
        std::vector<QVariantList> itens;
        {
            QSqlQuery k(c.database());
            k.setForwardOnly(true);
            k.prepare(QStringLiteral(
                "select o.nreg, o.nped, o.nbook, o.qtde - o.qtbaixa, c.cliforn, c.dtped, l.publisher, l.isbn1, l.title, "
                "f.shortn, (select sum(e.disp) from estoque e where e.nbook = o.nbook and e.filial = ?) "
                "from orc o join ctrped c on c.nped = o.nped join livros l on l.nbook = o.nbook "
                "left join cliforn f on f.codigo = l.publisher and f.tipo = 'F' "
                "where c.instituicao <> '' and o.env = ? and o.baixa = 'R' and o.qtde > o.qtbaixa and l.cst = '4' "
                "and c.filial = ? order by o.nbook, c.dtautoriza, o.nreg"));
            nvx::bench::exige(k, {QStringLiteral("001"), c.toDb(true), QStringLiteral("001")});
            while (k.next()) {
                QVariantList linha;
                for (int i = 0; i < 11; ++i)
                    linha << k.value(i);
                itens.push_back(linha);
            }
        }
        QSqlQuery ins(c.database());
        ins.prepare(QStringLiteral("insert into apostilas (nreg, nped, cliforn, nbook, publisher, shortn, isbn, title, qtde, "
                                   "hora, dtped, filial) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
        const QVariant agora = c.toDb(QDateTime::currentDateTime());
        QString produto;
        int livre = 0, linhas = 0;
        for (const QVariantList& i : itens) {
            if (i[2].toString() != produto) {
                produto = i[2].toString();
                livre = i[10].toInt();
            }
            if (livre <= 0)
                continue;
            const int q = std::min(livre, i[3].toInt());
            nvx::bench::exige(ins, {i[0], i[1], i[4], i[2], i[6], i[9], i[7], i[8], q, agora, i[5], QStringLiteral("001")});
            livre -= q;
            ++linhas;
        }
        c.database().commit();
        if (linhas != esperadas)
            throw std::runtime_error("a base escreveu outras linhas");
        state.counters["linhas"] = linhas;
    });
}

#define NVX_POSICAO(funcao, nome, n)                                                                  \
    void BM_##nome##_SQLite(benchmark::State& s) { funcao(s, db::Backend::SQLite); }                  \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { funcao(s, db::Backend::PostgreSQL); }          \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->Iterations(n);                       \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(n);

NVX_POSICAO(posicao, Posicao, 3)
NVX_POSICAO(posicaoBase, PosicaoBase, 3)
NVX_POSICAO(relatorio, Relatorio, 1)
NVX_POSICAO(relatorioBase, RelatorioBase, 1)
NVX_POSICAO(primeiraPagina, PrimeiraPagina, 1)
NVX_POSICAO(primeiraPaginaLinhas, PrimeiraPaginaLinhas, 3)
NVX_POSICAO(negativo, Negativo, 3)
NVX_POSICAO(novoRel, NovoRel, 3)
NVX_POSICAO(novoRelBase, NovoRelBase, 3)

void resumo()
{
    struct Meta {
        const char* passo;
        const char* base;
        double razao;
    };
    for (const char* motor : {"SQLite", "PostgreSQL"}) {
        for (const Meta& m : {Meta{"Posicao", "PosicaoBase", 1.5}, Meta{"Relatorio", "RelatorioBase", 1.5},
                              Meta{"NovoRel", "NovoRelBase", 2.0}}) {
            const double v = medidas[std::string(m.passo) + "/" + motor];
            const double b = medidas[std::string(m.base) + "/" + motor];
            if (v <= 0 || b <= 0)
                continue;
            std::printf("%s: %s %.1f ms, base %.1f ms, razão %.2f (meta <= %.1f): %s\n", motor, m.passo, v, b, v / b,
                        m.razao, v <= m.razao * b ? "ok" : "FORA DA META");
        }
        for (const char* passo : {"PrimeiraPagina", "PrimeiraPaginaLinhas"}) {
            const double p = medidas[std::string(passo) + "/" + motor];
            if (p > 0)
                std::printf("%s: %s na visualização %.1f ms (meta < 3000): %s\n", motor, passo, p,
                            p < 3000 ? "ok" : "FORA DA META");
        }
        const double n = medidas[std::string("Negativo/") + motor];
        if (n > 0)
            std::printf("%s: Estoque Negativo %.1f ms\n", motor, n);
    }
}

#undef NVX_POSICAO

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases, resumo);
}
