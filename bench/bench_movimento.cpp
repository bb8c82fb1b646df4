// The stock movement query and the link of a supplier's NF-e files to its consignment
// maps, on SQLite and, when the test server is configured, PostgreSQL, in one run.
// The query: NVX_BENCH_PRODUTOS (1,000,000) products in publishers of 9,000, and
// NVX_BENCH_MOVIMENTOS (2,000,000) movement items over two years (customers 70%,
// suppliers 20%, branches 10%), with one bestseller of NVX_BENCH_CAMPEAO (200,000)
// movements of its own; timed, as the median of three runs, for one publisher over a
// year in both modes beside one set-based statement on the raw driver that computes
// the same columns for the same products (the rows are compared), and for the
// bestseller alone; the publisher's workbook beside the workbook writer alone; the
// inventory of an event of NVX_BENCH_EVENTO (50,000) items. Goals: within 2 times the
// statement and under 30 s, the bestseller under 2 s.
// The link: NVX_BENCH_MAPA_ARQUIVOS (500) signed files of NVX_BENCH_MAPA_ITENS (50)
// consignment lines each, over maps holding two open items of each of the files'
// products; timed beside reading the files with the fiscal component and checking
// their signatures alone, and beside that reading with the schema and the signature
// checked on one parse, as the link checks them. The three are timed in turns, five
// rounds, so that the load of a shared machine falls on each alike; the ratios are the
// medians of the rounds'. Goal: the link within 1.5 times reading and checking the
// signatures alone. The files are written outside the timing.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "consignment/mapas/desdobramapa.h"
#include "core/bib/bib_codigos.h"
#include "core/testing/esquemas.h"
#include "platform/db/memdataset.h"
#include "stock/movimento/movimentoestoque.h"
#include "stock/movimento/planilhamovimento.h"
#include "platform/sheet/escritorxlsx.h"
#include "consignment/inventariocliente.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "documentonfe.h"
#include "invoicing/cancellation/tests/notasfornecedor.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using namespace nvx;

namespace {

const int Arquivos = bench::tamanho("NVX_BENCH_MAPA_ARQUIVOS", 500);
const int Itens = bench::tamanho("NVX_BENCH_MAPA_ITENS", 50);
const int Produtos = std::max(1, Arquivos * Itens / 10);
const QDateTime kDataMapa(QDate(2026, 3, 20), QTime(15, 30));

QString eanProduto(int p)
{
    return Bib::FormataEAN13(QStringLiteral("978%1").arg(p, 9, 10, QLatin1Char('0')));
}

// The supplier's files, written once for both engines.
QTemporaryDir& pasta()
{
    static QTemporaryDir dir;
    static bool pronta = false;
    if (!pronta) {
        GeradorNotasFornecedor gerador;
        for (int i = 0; i < Arquivos; ++i) {
            NotaFornecedor n;
            n.numero = i + 1;
            n.ajuste = [i](nfe::TNFe& d) {
                d.Det.Clear();
                for (int j = 0; j < Itens; ++j) {
                    nfe::TProd& p = nfe::teste::AdicionarItem(d, j + 1).Prod;
                    p.cProd = p.cEAN = p.cEANTrib = eanProduto((i * Itens + j) % Produtos);
                    p.CFOP = QStringLiteral("5917");
                }
            };
            QFile f(QDir(dir.path()).filePath(QStringLiteral("nfe%1.xml").arg(i + 1, 6, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::WriteOnly))
                throw std::runtime_error("não foi possível gravar os arquivos");
            f.write(gerador.xml(n));
        }
        pronta = true;
    }
    return dir;
}

// The products and two maps with an open item of each.
void preenche(db::Connection& c)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc) values ('800001', 'F', 'EDITORA', "
                          "'11.222.333/0001-81')"));
    bench::insereEmLotes(c, QStringLiteral("insert into livros (nbook, isbn1, title)"), 3, Produtos,
                         [](int p, QVariantList& v) {
                             v << QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')) << eanProduto(p)
                               << QStringLiteral("TITULO");
                         });
    for (int m = 1; m <= 2; ++m) {
        c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, dtped) values (?, '5', '800001', 'F',"
                              " '001', ?)"),
               {m, kDataMapa});
        bench::insereEmLotes(c, QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit)"), 5, Produtos,
                             [m](int p, QVariantList& v) {
                                 v << m << QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')) << 1000 << 0 << 10.0;
                             });
    }
    t.commit();
}

void componenteDoSistema(nfe::TNvNFe& n)
{
    n.SSL().SetSSLCryptLib(nfe::cryWinCrypt);
    n.SSL().SetSSLHttpLib(nfe::httpWinHttp);
    n.SSL().SetSSLXmlSignLib(nfe::xsMsXml);
    n.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
}

// Reading every file with the component and checking its signature (and its schema,
// on the parse the signature check makes).
int leArquivos(nfe::TNvNFe& n, bool schema)
{
    const QDir dir(pasta().path());
    int validos = 0;
    for (const QString& nome : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        nfe::TNotasFiscais& notas = n.NotasFiscais();
        notas.Clear();
        notas.LoadFromFile(dir.filePath(nome));
        if (schema) {
            const nfe::TConferenciaXML r = n.SSL().ConferirSchemaEAssinatura(
                notas[0].XMLOriginal(), QStringLiteral("NFe"), nfe::NamespaceNFe, notas[0].ArquivoSchema());
            validos += r.schemaValido && r.assinaturaValida;
            continue;
        }
        QString erro;
        if (n.SSL().VerificarAssinatura(QString::fromLatin1(notas[0].XMLOriginal()), erro))
            ++validos;
    }
    return validos;
}

// Each of `medidas` timed once a round for `rodadas` rounds, in turns: the median time
// of each, in milliseconds, and the median of the rounds' ratios of each to the first.
struct Alternadas {
    std::vector<double> ms, razao;
};

Alternadas medeAlternadas(int rodadas, const std::vector<std::function<void()>>& medidas)
{
    std::vector<std::vector<double>> tempos(medidas.size()), razoes(medidas.size());
    for (int r = 0; r < rodadas; ++r) {
        std::vector<double> rodada;
        for (const auto& f : medidas)
            rodada.push_back(bench::mediana(1, f));
        for (std::size_t i = 0; i < medidas.size(); ++i) {
            tempos[i].push_back(rodada[i]);
            razoes[i].push_back(rodada[i] / std::max(rodada[0], 1e-9));
        }
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Alternadas a;
    for (std::size_t i = 0; i < medidas.size(); ++i) {
        a.ms.push_back(mediana(tempos[i]));
        a.razao.push_back(mediana(razoes[i]));
    }
    return a;
}

const int ProdutosMov = bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Movimentos = bench::tamanho("NVX_BENCH_MOVIMENTOS", 2000000);
const int Campeao = bench::tamanho("NVX_BENCH_CAMPEAO", 200000);
const int Evento = bench::tamanho("NVX_BENCH_EVENTO", 50000);
constexpr int ProdutosPorEditora = 9000;

// The publishers' products, the movements over 2025 and 2026 and the bestseller's.
void preencheMovimento(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    const auto num = [&g](const char* expr, int casas) {
        return g.pg ? QStringLiteral("lpad((%1)::text, %2, '0')").arg(QLatin1String(expr)).arg(casas)
                    : QStringLiteral("printf('%0") + QString::number(casas) + QStringLiteral("d', ") + QLatin1String(expr)
                          + QLatin1Char(')');
    };
    const auto dia = [&g](const QString& expr) {
        return g.pg ? QStringLiteral("timestamp '2025-01-01 10:00:00' + (%1) * interval '1 day'").arg(expr)
                    : QStringLiteral("datetime('2025-01-01 10:00:00', '+' || (%1) || ' days')").arg(expr);
    };
    db::Transaction t(c);
    g.insere(c, ProdutosMov, QStringLiteral("insert into livros (nbook, title, author, publisher, prcusto)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'TITULO ' || x, 'AUTOR', 'E' || ")
                 + num("x / 9000", 5) + QStringLiteral(", 10"));
    // Headers of ten items: x % 10 below 7 customers, 7 and 8 suppliers, 9 branches.
    const int cabecalhos = std::max(10, Movimentos / 10);
    const QString op = QStringLiteral(
        "case when x % 10 < 7 then (case (x / 10) % 8 when 0 then '1' when 1 then '3' when 2 then '4' when 3 then 'K'"
        " when 4 then '0' else '2' end) when x % 10 < 9 then (case (x / 10) % 4 when 0 then '5' when 1 then '7'"
        " when 2 then '8' else '6' end) else (case (x / 10) % 2 when 0 then '9' else 'A' end) end");
    const QString es = QStringLiteral(
        "case when x % 10 < 7 then (case when (x / 10) % 8 in (1, 2, 4) then 'E' else 'S' end) when x % 10 < 9 then"
        " (case when (x / 10) % 4 in (1, 2) then 'S' else 'E' end) else (case (x / 10) % 2 when 0 then 'S' else 'E'"
        " end) end");
    g.insere(c, cabecalhos, QStringLiteral("insert into ctr (nped, op, es, cliforn, filial, dtped)"),
             QStringLiteral("x + 1, %1, %2, 'P' || (x % 500), '001', %3").arg(op, es, dia(QStringLiteral("x % 730"))));
    struct Itens {
        const char* tabela;
        const char* cabecalhos; // of the header x
    };
    for (const Itens& i : {Itens{"movcli", "x % 10 < 7"}, Itens{"movfor", "x % 10 in (7, 8)"}, Itens{"movfil", "x % 10 = 9"}}) {
        // The item y of header y / 10; a cancellation names the sale it cancels, one sale
        // in five comes from an exam.
        const QString h = QStringLiteral("(x / 10)");
        c.exec(g.com(qint64(cabecalhos) * 10)
               + QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, opant, filial) select %2 + 1, %3, 1 + x % 3, 0,"
                                " case when %2 % 10 < 7 and (%2 / 10) % 8 = 4 then '2' when %2 % 10 < 7 and (%2 / 10)"
                                " % 8 > 4 and x % 5 = 0 then '1' else '' end, '001'")
                     .arg(QLatin1String(i.tabela), h, g.codigo(QStringLiteral("(x % %1) * 997 % %1").arg(ProdutosMov)))
               + g.serie(qint64(cabecalhos) * 10)
               + QStringLiteral(" where ") + QString::fromLatin1(i.cabecalhos).replace(QStringLiteral("x"), h));
    }
    // The bestseller: exams and their returns, sales and their returns.
    g.insere(c, Campeao, QStringLiteral("insert into ctr (nped, op, es, cliforn, filial, dtped)"),
             QStringLiteral("x + %1, case x % 4 when 0 then '1' when 1 then '3' when 2 then '2' else '4' end, case when"
                            " x % 2 = 0 then 'S' else 'E' end, 'P' || (x % 50), '001', %2")
                 .arg(cabecalhos + 1)
                 .arg(dia(QStringLiteral("x % 730"))));
    g.insere(c, Campeao, QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, opant, filial)"),
             QStringLiteral("x + %1, '000001', 1, 0, '', '001'").arg(cabecalhos + 1));
    // An event's sends (nine in ten) and returns, ten items a header, over the products.
    const int cabEvento = std::max(1, Evento / 10), primeiroEvento = cabecalhos + Campeao + 1;
    g.insere(c, cabEvento, QStringLiteral("insert into ctr (nped, op, es, cliforn, cgr, filial, dtped)"),
             QStringLiteral("x + %1, case when x % 10 = 9 then 'F' else 'E' end, case when x % 10 = 9 then 'E' else 'S'"
                            " end, 'C1', 'EV0001', '001', %2")
                 .arg(primeiroEvento)
                 .arg(dia(QStringLiteral("365 + x % 300"))));
    g.insere(c, qint64(cabEvento) * 10, QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, opant, filial)"),
             QStringLiteral("x / 10 + %1, %2, 1 + x % 2, 0, '', '001'")
                 .arg(primeiroEvento)
                 .arg(g.codigo(QStringLiteral("(x % %1) * 991 % %1").arg(ProdutosMov))));
    t.commit();
}

// The query's rules again, written as SQL over the columns op, es, bx, opant, baixa and
// qtde of the derived table of items: what the query's rows are checked against.
QString lista(const char* valores)
{
    return QLatin1Char('\'') + QString::fromLatin1(valores).split(QLatin1Char('|')).join(QStringLiteral("', '"))
           + QLatin1Char('\'');
}
QString ouCancelamento(const char* ops)
{
    return QStringLiteral("(op in (%1) or (op = '0' and opant in (%1)))").arg(lista(ops));
}
QString opOuMarca(const char* ops)
{
    return QStringLiteral("(op in (%1) or bx in (%1))").arg(lista(ops));
}
const QString kPorDirecao = QStringLiteral("(case when es = 'E' then qtde else -qtde end)");

// A column's expression per table ("F", "C", "L"): the sum of its rules.
using RegrasColuna = std::map<QString, QStringList>;
QString expressao(const char* tabela, const QStringList& condicoes)
{
    QStringList partes;
    for (const QString& c : condicoes)
        partes << QStringLiteral("case when %1 then qtde else 0 end").arg(c);
    return QStringLiteral("when '%1' then %2").arg(QLatin1String(tabela), partes.isEmpty() ? QStringLiteral("0") : partes.join(u'+'));
}

struct ColunasConjunto {
    const char* nome;
    QStringList fornecedor, cliente, filial;
};

std::vector<ColunasConjunto> colunasConjunto(bool proprio)
{
    if (proprio)
        return {{"COMPRA", {opOuMarca("6|M")}, {}, {}},
                {"CONSIG", {}, {}, {}},
                {"DEVCPR", {opOuMarca("8")}, {}, {}},
                {"DEVCSG", {}, {}, {}},
                {"VENDA", {}, {opOuMarca("2|J|L|N")}, {}},
                {"EXAME", {}, {}, {}},
                {"DOACAO", {}, {opOuMarca("K")}, {}},
                {"DEVVDA", {}, {opOuMarca("4")}, {}},
                {"DEVEXA", {}, {}, {}},
                {"TRFE", {}, {}, {}},
                {"TRFS", {}, {}, {}},
                {"OUTE", {opOuMarca("B")}, {opOuMarca("B")}, {QStringLiteral("es = 'E'")}},
                {"OUTS", {opOuMarca("C")}, {opOuMarca("C")}, {QStringLiteral("es <> 'E'")}}};
    return {{"COMPRA", {ouCancelamento("6|M")}, {}, {}},
            {"CONSIG", {ouCancelamento("5")}, {}, {}},
            {"DEVCPR", {ouCancelamento("8")}, {}, {}},
            {"DEVCSG", {ouCancelamento("7|M")}, {}, {}},
            {"VENDA", {}, {ouCancelamento("2|I|L|N")}, {}},
            {"EXAME", {}, {ouCancelamento("1")}, {}},
            {"DOACAO", {}, {ouCancelamento("K")}, {}},
            {"DEVVDA", {}, {ouCancelamento("4")}, {}},
            {"DEVEXA", {}, {ouCancelamento("3|L|N"), QStringLiteral("(op = '2' and opant = '1')"),
                            QStringLiteral("(op = '0' and opant = '2' and baixa = '1')")}, {}},
            {"TRFE", {}, {ouCancelamento("F"), QStringLiteral("(op = '2' and opant = 'E')"),
                          QStringLiteral("(op = '0' and opant = '2' and baixa = 'E')")}, {ouCancelamento("A")}},
            {"TRFS", {}, {ouCancelamento("E")}, {ouCancelamento("9")}},
            {"OUTE", {ouCancelamento("B")}, {ouCancelamento("B|G")}, {ouCancelamento("B|G")}},
            {"OUTS", {ouCancelamento("C")}, {ouCancelamento("C|H")}, {ouCancelamento("C|H")}}};
}

// The balance before the period per table.
QString saldoAnteriorConjunto(bool proprio)
{
    if (!proprio)
        return QStringLiteral(
            "case t when 'L' then %1 when 'F' then (case when op in ('M', 'Q') or opant in ('M', 'Q') then 0 else %1 end)"
            " else (case when (op = '0' and opant = '2' and baixa in ('1', 'E')) or (op = '0' and opant in ('I', 'L',"
            " 'N', 'S')) or (op = '2' and opant in ('1', 'E')) or op in ('I', 'L', 'N', 'S') then 0 else %1 end) end")
            .arg(kPorDirecao);
    return QStringLiteral(
        "case t when 'L' then %1 when 'F' then (case when %2 then qtde when %3 then -qtde else 0 end) else (case when"
        " op in ('1', '3', 'I') or bx in ('I', '1', '3') or (op = '2' and bx = '' and opant = 'E') then 0 else %1 end)"
        " end")
        .arg(kPorDirecao, opOuMarca("6|M|B"), opOuMarca("8|C"));
}

// One statement: per product of the publisher SDANT, the thirteen columns and DISP,
// the products without balance before and movement in the period left out.
// On SQLite the items are reached from the publisher's products, as the query reaches them.
QString textoConjunto(bool proprio, QVariantList& p, const QDate& inicio, const QDate& fim, const QString& editora,
                      bool pg)
{
    const QString junta = pg ? QStringLiteral("join") : QStringLiteral("cross join");
    QStringList partes;
    const char* const tabelas[][2] = {{"F", "movfor"}, {"C", "movcli"}, {"L", "movfil"}};
    for (const auto& tb : tabelas) {
        partes << QStringLiteral("select '%1' as t, m.nbook, case when c.dtped < ? then 1 else 0 end as antes,"
                                 " coalesce(c.op, '') as op, coalesce(c.es, '') as es, coalesce(c.bx, '') as bx,"
                                 " coalesce(m.opant, '') as opant, coalesce(m.baixa, '') as baixa, m.qtde"
                                 " from livros l %3 %2 m on m.nbook = l.nbook %3 ctr c on c.nped = m.nped"
                                 " where c.dtped < ? and c.filial = '001' and l.publisher = ?")
                      .arg(QLatin1String(tb[0]), QLatin1String(tb[1]), junta);
        p << QDateTime(inicio, QTime(0, 0)) << QDateTime(fim.addDays(1), QTime(0, 0)) << editora;
    }
    QStringList somas{QStringLiteral("sum(case when antes = 1 then (%1) else 0 end) as sdant").arg(saldoAnteriorConjunto(proprio))};
    QStringList colunas;
    for (const ColunasConjunto& k : colunasConjunto(proprio)) {
        somas << QStringLiteral("sum(case when antes = 0 then (case t %1 %2 %3 end) else 0 end) as %4")
                     .arg(expressao("F", k.fornecedor), expressao("C", k.cliente), expressao("L", k.filial),
                          QLatin1String(k.nome));
        colunas << QLatin1String(k.nome);
    }
    const QString disp = proprio ? QStringLiteral("sdant + compra + devvda + oute - devcpr - venda - doacao - outs")
                                 : QStringLiteral("sdant + compra + consig + devvda + devexa + trfe + oute - devcpr"
                                                  " - devcsg - venda - doacao - exame - trfs - outs");
    return QStringLiteral("select nbook, sdant, %1, %2 as disp from (select nbook, %3 from (%4) i group by nbook) s"
                          " where sdant > 0 or %5 > 0 order by nbook")
        .arg(colunas.join(QStringLiteral(", ")), disp, somas.join(QStringLiteral(", ")),
             partes.join(QStringLiteral(" union all ")), colunas.join(u'+'));
}

// The rows of the statement, SDANT, the columns and DISP of each product.
std::map<QString, std::vector<int>> linhasConjunto(db::Connection& c, const QString& sql, const QVariantList& p)
{
    QSqlQuery r(c.database());
    r.setForwardOnly(true);
    r.prepare(sql);
    QVariantList valores;
    for (const QVariant& v : p)
        valores << c.toDb(v);
    bench::exige(r, valores);
    std::map<QString, std::vector<int>> linhas;
    while (r.next()) {
        std::vector<int>& v = linhas[r.value(0).toString()];
        for (int i = 1; i <= stock::kColunasMovimento + 2; ++i)
            v.push_back(r.value(i).toInt());
    }
    return linhas;
}

int diferentesDoConjunto(db::MemDataSet& d, const std::map<QString, std::vector<int>>& conjunto)
{
    int diferentes = std::abs(int(conjunto.size()) - d.recordCount());
    for (d.first(); !d.eof(); d.next()) {
        std::vector<int> v{d[QStringLiteral("SDANT")].asInteger()};
        for (int i = 0; i < stock::kColunasMovimento; ++i)
            v.push_back(d[QLatin1String(stock::NomeColunaMovimento(stock::ColunaMovimento(i)))].asInteger());
        v.push_back(d[QStringLiteral("DISP")].asInteger());
        const auto it = conjunto.find(d[QStringLiteral("NBOOK")].asString());
        if (it == conjunto.end() || it->second != v)
            ++diferentes;
    }
    return diferentes;
}

// The workbook of the rows beside the same cells written by the workbook writer alone.
void medePlanilha(const char* motor, db::MemDataSet& d)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("movimento.xlsx"));
    const double planilha = bench::mediana(3, [&] {
        stock::GravaPlanilhaMovimento(d, false, QStringLiteral("Movimentação de Estoque"), arquivo);
    });
    const double escritor = bench::mediana(3, [&] {
        sheet::EscritorXlsx::gravaCompleta(dir.filePath(QStringLiteral("escritor.xlsx")), [&d](sheet::EscritorXlsx& x) {
            x.escreve(0, 0, QStringLiteral("Movimentação de Estoque"));
            for (int c = 0; c < stock::kColunasMovimento + 5; ++c) {
                x.escreve(1, c, QStringLiteral("Grupo"));
                x.escreve(2, c, QStringLiteral("Coluna"));
            }
            int linha = 3;
            for (d.first(); !d.eof(); d.next(), ++linha) {
                x.escreve(linha, 0, d[QStringLiteral("NBOOK")].asString(), sheet::EscritorXlsx::Estilo::Texto);
                x.escreve(linha, 1, d[QStringLiteral("TITULO")].asString());
                x.escreve(linha, 2, d[QStringLiteral("ISBN1")].asString(), sheet::EscritorXlsx::Estilo::Texto);
                x.escreve(linha, 3, d[QStringLiteral("SDANT")].asInteger());
                for (int c = 0; c < stock::kColunasMovimento; ++c)
                    x.escreve(linha, 4 + c,
                              d[QLatin1String(stock::NomeColunaMovimento(stock::ColunaMovimento(c)))].asInteger());
                x.escreve(linha, 4 + stock::kColunasMovimento, d[QStringLiteral("DISP")].asInteger());
            }
            return true;
        });
    });
    std::printf("%s planilha de %d linhas: %.0f ms; o escritor sozinho %.0f ms, %.2fx\n", motor, d.recordCount(),
                planilha, escritor, planilha / std::max(escritor, 1e-9));
    std::fflush(stdout);
}

void medeMovimento(db::Backend backend)
{
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite    ";
    bench::BaseMedida base(backend, preencheMovimento,
                           QStringLiteral("%1 produtos e %2 movimentos, campeão com %3, evento com %4")
                               .arg(ProdutosMov)
                               .arg(Movimentos)
                               .arg(Campeao)
                               .arg(Evento));
    db::Connection& c = base.c;
    const QString editora = QStringLiteral("E00001");
    for (const bool proprio : {false, true}) {
        stock::CriteriosMovimento k;
        k.inicio = QDate(2026, 1, 1);
        k.fim = QDate(2026, 12, 31);
        k.filial = QStringLiteral("001");
        k.editora = editora;
        k.proprio = proprio;
        db::MemDataSet d;
        const double consulta = bench::mediana(3, [&] { stock::MovimentoEstoque(c, k, d); });
        QVariantList p;
        const QString sql = textoConjunto(proprio, p, k.inicio, k.fim, editora, c.dialect().isPostgres());
        std::map<QString, std::vector<int>> conjunto;
        const double instrucao = bench::mediana(3, [&] { conjunto = linhasConjunto(c, sql, p); });
        const double razao = consulta / std::max(instrucao, 1e-9);
        if (!proprio)
            medePlanilha(motor, d);
        std::printf("%s editora de %d produtos, um ano, %s: %d linhas em %.0f ms; instrução única %.0f ms, %.2fx,"
                    " %d linhas diferentes; meta 2x e 30 s: %s\n",
                    motor, ProdutosPorEditora, proprio ? "estoque próprio" : "normal", d.recordCount(), consulta,
                    instrucao, razao, diferentesDoConjunto(d, conjunto),
                    razao <= 2 && consulta < 30000 ? "atingida" : "não atingida");
        std::fflush(stdout);
    }
    stock::CriteriosMovimento k;
    k.inicio = QDate(2026, 1, 1);
    k.fim = QDate(2026, 12, 31);
    k.filial = QStringLiteral("001");
    k.nbook = QStringLiteral("000001");
    db::MemDataSet d;
    const double campeao = bench::mediana(3, [&] { stock::MovimentoEstoque(c, k, d); });
    std::printf("%s campeão (%d movimentos): %.0f ms; meta 2 s: %s\n", motor, Campeao, campeao,
                campeao < 2000 ? "atingida" : "não atingida");
    consignment::CriteriosInvCli e;
    e.data = QDate(2026, 12, 31);
    e.cliente = QStringLiteral("EV0001");
    db::MemDataSet inventario;
    const double evento = bench::mediana(3, [&] { consignment::InventarioCliente(c, e, inventario); });
    std::printf("%s inventário do evento (%d itens): %d linhas em %.0f ms\n", motor, Evento, inventario.recordCount(),
                evento);
    std::fflush(stdout);
}

void medeVinculo(db::Backend backend)
{
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite    ";
    pasta();
    bench::BaseMedida base(backend, preenche, QStringLiteral("%1 itens de mapa").arg(2 * Produtos));
    db::Connection& c = base.c;
    const std::vector<consignment::ItemMapa> mapa =
        consignment::CarregaMapa(c, QStringLiteral("800001"), QStringLiteral("001"));
    nfe::TNvNFe componente;
    componenteDoSistema(componente);

    int validos = 0, conferidos = 0;
    consignment::ResultadoVinculo r;
    const Alternadas a = medeAlternadas(5, {
        [&] { validos = leArquivos(componente, false); },
        [&] { conferidos = leArquivos(componente, true); },
        [&] {
            std::vector<consignment::ItemMapa> itens = mapa;
            r = consignment::VinculaNotas(componente, c, pasta().path(), QStringLiteral("11.222.333/0001-81"),
                                          kDataMapa, itens);
        },
    });
    const double razao = a.razao[2];
    std::printf("%s vínculo de %d arquivos de %d itens (%zu itens de mapa): %.0f ms, %d usados, %zu recusados;"
                " leitura com a assinatura %.0f ms (%d válidos), %.2fx; com o schema e a assinatura numa leitura"
                " %.0f ms (%d válidos, %.2fx a leitura), %.2fx; meta 1,5x a leitura com a assinatura: %s\n",
                motor, Arquivos, Itens, mapa.size(), a.ms[2], r.usados, r.recusados.size(), a.ms[0], validos, razao,
                a.ms[1], conferidos, a.razao[1], a.razao[2] / std::max(a.razao[1], 1e-9),
                razao <= 1.5 ? "atingida" : "não atingida");
    std::fflush(stdout);
}

} // namespace

int main()
{
    return nvx::bench::medeNosDoisMotores([](db::Backend b) {
        medeMovimento(b);
        medeVinculo(b);
    });
}
