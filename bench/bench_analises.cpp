// The sales analyses over a shop's year (bench/basevendas.h), on SQLite and, when the
// test server is configured, PostgreSQL, in one run, each timed as the median of a
// few runs up to its report form holding the rows and set beside the same statement
// straight through the driver: the gross margin by product and by publisher, sales by
// salesperson, sales of the biggest customer, the company's five-year sales history,
// the customers of the busiest salesperson and the balance of an event that was sent
// 5,000 products; then the listings of 20,000 schools and of every publisher, the
// price list of the biggest publisher, the products new since the last catalogue
// update, the registry of customers and the history of the bestseller. Goal: each
// within 1.5 times its baseline and, on SQLite, under 2 s. NVX_BENCH_SO_LISTAGENS=1
// times the listings alone; NVX_BENCH_VEZES sets the runs of each median (3).
#include "bench/basebench.h"
#include "bench/basevendas.h"
#include "bench/medicao.h"
#include "cash/analises/analiseevento.h"
#include "cash/analises/cadastros.h"
#include "cash/analises/historicocliente.h"
#include "cash/analises/listagens.h"
#include "cash/analises/listaprodutos.h"
#include "cash/analises/margem.h"
#include "cash/analises/vendascliente.h"
#include "cash/analises/vendasvendedor.h"
#include "cash/tfrmranalcgr.h"
#include "cash/tfrmravvend.h"
#include "cash/tfrmrcad.h"
#include "cash/tfrmcnovos.h"
#include "cash/tfrmrelescolas.h"
#include "cash/tfrmrlista.h"
#include "cash/tfrmrlistaed.h"
#include "cash/tfrmrlistap.h"
#include "cash/tfrmrclipvend.h"
#include "cash/tfrmrmargem.h"
#include "cash/tfrmrmargemres.h"
#include "cash/tfrmrvdprod.h"
#include "catalog/fichaproduto.h"
#include "catalog/tfrmrhist.h"
#include "core/bib/bib_busca.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/tdm.h"
#include "platform/db/dialect.h"
#include "platform/db/parallelread.h"
#include "platform/db/sqlparams.h"

#include <QLineEdit>
#include <atomic>

using namespace nvx;
using namespace bench::vendas;
using cash::CriteriosVendas;
using cash::FiltroVendas;
using cash::FragmentoSql;
using cash::TipoFiltroVendas;

namespace {

const int Enviados = 5000; // the products sent to the event
const int Escolas = Clientes / 5; // 20,000 at full size
const int ComprasPorEditora = 5;
const int Novos = Produtos / 200; // registered after the last catalogue update
const QDate AtualizacaoCatalogo(2025, 11, 1);

// What the listings read beside the year: twenty subjects; the schools spread over
// the salespeople other than V1 (whose customers are listed apart), one in four of
// V2, and over 200 cities; the publishers' terms and five purchases each the year
// before; the biggest publisher with one product in fifty; the date of the last
// catalogue update with one product in 200 registered after it.
void preencheListagens(db::Connection& c, const bench::Gerador& g)
{
    c.exec(g.com(20) + QStringLiteral("insert into espec (codigo, nome) select 'E' || x, 'ESPECIALIDADE ' || x") + g.serie(20));
    g.insere(c, Escolas,
             QStringLiteral("insert into cliforn (codigo, tipo, tipo_cli, nome, endereco, num, bairro, cidade, estado, telres,"
                            " contato, vendedor, subj1, subj2, ativo)"),
             QStringLiteral("%1, 'C', 'I', 'ESCOLA ' || x, 'RUA ' || (x % 900), '' || (x % 1000), 'BAIRRO ' || (x % 50),"
                            " 'CIDADE ' || (x % 200), 'SP', '11 5555-' || (x % 10000), 'DIRETORA ' || x,"
                            " CASE WHEN x % 4 = 0 THEN 'V2' ELSE 'V' || (2 + x % 18) END, 'E' || (x % 20),"
                            " 'E' || ((x + 7) % 20), 'S'")
                 .arg(g.codigo(QStringLiteral("600000 + x"))));
    c.exec(QStringLiteral("update cliforn set descn = 30, fpg = '01', condpg = '30/60/90', fatmin = 500, ativo = 'S'"
                          " where tipo = 'F'"));
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    g.insere(c, Editoras * ComprasPorEditora,
             QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, cgr, dtped)"),
             QStringLiteral("%1 + x, CASE WHEN x % 2 = 0 THEN '6' ELSE 'M' END, '', '001', %2, '', %3")
                 .arg(Operacoes + 1000)
                 .arg(g.codigo(QStringLiteral("900000 + x % %1").arg(Editoras)),
                      pg ? QStringLiteral("timestamp '2024-01-01' + (x % 300) * interval '1 day'")
                         : QStringLiteral("datetime('2024-01-01', '+' || (x % 300) || ' days')")));
    c.exec(QStringLiteral("update livros set publisher = %1 where nbook >= %2")
               .arg(g.codigo(QString::number(900000 + Editoras - 1)), g.codigo(QString::number(Produtos - Produtos / 50))));
    if (c.scalar(QStringLiteral("select count(*) from base")).toInt() == 0)
        c.exec(QStringLiteral("insert into base (codigo) values ('BENCH')"));
    c.exec(QStringLiteral("update base set bdatual = ?"), {AtualizacaoCatalogo});
    c.exec(QStringLiteral("update livros set tpprod = 'L', dtcad = ?, dtatual = ? where %1 % 200 = 3")
               .arg(pg ? QStringLiteral("nbook::integer") : QStringLiteral("cast(nbook as integer)")),
           {AtualizacaoCatalogo.addDays(14), AtualizacaoCatalogo.addDays(14)});
}

// The year, with costs and list prices, the customers of the salespeople, a quote
// each, and an event: its send, a return, its sales and an adjustment.
void preencheAnalises(db::Connection& c)
{
    preencheVendas(c);
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const bench::Gerador g{pg};
    c.beginTransaction();
    c.exec(QStringLiteral("update livros set list = 20, prcusto = CASE WHEN nbook < '000500' THEN 0 ELSE 9 END"));
    c.exec(QStringLiteral("update cliforn set vendedor = 'V1', ativo = 'S' where tipo = 'C' and codigo < '010000'"));
    g.insere(c, Clientes / 10, QStringLiteral("insert into ctrped (nped, op, cliforn, dtped)"),
             QStringLiteral("x + 1, 'O', %1, %2")
                 .arg(g.codigo(QStringLiteral("x")),
                      pg ? QStringLiteral("timestamp '2025-03-01 10:00:00'") : QStringLiteral("'2025-03-01 10:00:00'")));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('EV0001', 'C', 'FEIRA')"));
    const int base = Operacoes + 10;
    for (const char* op : {"E", "F", "H"})
        c.exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, cgr, dtped) values (?, ?, '', '001', 'EV0001',"
                              " 'EV0001', ?)"),
               {base + int(op[0]), QString::fromLatin1(op), QDateTime(QDate(2025, 5, 1), QTime(9, 0))});
    for (const char* op : {"E", "F", "H"})
        g.insere(c, Enviados, QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, op)"),
                 QStringLiteral("%1, %2, %3, 10, 10, '001', '2'")
                     .arg(base + int(op[0]))
                     .arg(g.codigo(QStringLiteral("x * %1").arg(Produtos / Vendidos)))
                     .arg(op[0] == 'E' ? 10 : 1));
    c.exec(QStringLiteral("update ctr set cgr = 'EV0001' where nped <= %1 and nped % 100 = 0").arg(Operacoes));
    preencheListagens(c, g);
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

int driver(db::Connection& c, const QString& sql, const QVariantList& porNome)
{
    const db::ParsedSql p = db::ParsedSql::parse(sql);
    QVariantList valores;
    for (int i : p.bindOrder())
        valores << porNome.value(i);
    return bench::LinhasNoDriver(c, p.text, valores);
}

int driver(db::Connection& c, const QString& sql, const FragmentoSql& w)
{
    return driver(c, sql, w.valoresPara(sql));
}

int driver(db::Connection& c, const QString& sql, const QVariantMap& porNome)
{
    const db::ParsedSql p = db::ParsedSql::parse(sql);
    QVariantList valores;
    for (int i : p.bindOrder())
        for (auto it = porNome.begin(); it != porNome.end(); ++it)
            if (it.key().compare(p.names.value(i), Qt::CaseInsensitive) == 0)
                valores << it.value();
    return bench::LinhasNoDriver(c, p.text, valores);
}

// The listings and the catalogue's reports, each up to its report (or, for the new
// products, the found-products grid's dataset) holding the rows.
void medeListagens(db::Connection& c, const char* motor, bool sqlite, int vezes)
{
    int n = 0;

    // The schools of the salesperson with most of them.
    const QString vendedor =
        c.scalar(QStringLiteral("select vendedor from cliforn where tipo = 'C' and tipo_cli = 'I' group by vendedor"
                                " order by count(*) desc, vendedor limit 1"))
            .toString();
    const double escolas = bench::mediana(vezes, [&] {
        const auto l = cash::consultaEscolas(c, vendedor, QString(), QString());
        cash::TFrmRelEscolas r(l, false);
        n = int(l.size());
    });
    QVariantList valoresEscolas;
    const QString sqlEscolas = cash::SqlEscolas(vendedor, QString(), QString(), valoresEscolas);
    const double escolasBase = bench::mediana(vezes, [&] { bench::LinhasNoDriver(c, sqlEscolas, valoresEscolas); });
    bench::ComparaComDriver(motor, "escolas por vendedor", n, escolas, escolasBase, sqlite);

    // Every publisher with its terms and last purchase.
    const double editoras = bench::mediana(vezes, [&] {
        const auto l = cash::consultaEditoras(c, QString(), cash::Situacao::Ambos);
        cash::TFrmRListaEd r(l);
        n = int(l.size());
    });
    QVariantList valoresEditoras;
    const QString sqlEditoras = cash::SqlEditoras(QString(), cash::Situacao::Ambos, valoresEditoras);
    const double editorasBase = bench::mediana(vezes, [&] { bench::LinhasNoDriver(c, sqlEditoras, valoresEditoras); });
    bench::ComparaComDriver(motor, "lista de editoras", n, editoras, editorasBase, sqlite);

    // The price list of the biggest publisher, every status, and its promotion list.
    cash::CriteriosListaProdutos lista;
    lista.editora = c.scalar(QStringLiteral("select publisher from livros group by publisher order by count(*) desc,"
                                            " publisher limit 1"))
                        .toString();
    lista.status = 2;
    for (bool promocao : {false, true}) {
        lista.promocao = promocao;
        const double programa = bench::mediana(vezes, [&] {
            const auto l = cash::consultaListaProdutos(c, lista);
            if (promocao)
                cash::TFrmRListaP r(l);
            else
                cash::TFrmRLista r(l);
            n = int(l.size());
        });
        QVariantList valores;
        const QString sql = cash::SqlListaProdutos(lista, valores);
        const double baseline = bench::mediana(vezes, [&] { bench::LinhasNoDriver(c, sql, valores); });
        bench::ComparaComDriver(motor, promocao ? "promoção da maior editora" : "lista de preços da maior editora", n,
                                programa, baseline, sqlite);
    }

    // The products registered since the last catalogue update, as the screen opens
    // the found-products grid on them.
    cash::TFrmCNovos novos;
    novos.DBtipo->setCurrentIndex(2);
    novos.dtInicio->setText(AtualizacaoCatalogo.toString(QStringLiteral("dd/MM/yyyy")));
    QString sqlNovos;
    QVariantMap valoresNovos;
    const double novosPrograma = bench::mediana(vezes, [&] {
        QString sql;
        QVariantMap valores;
        novos.SqlNovos(sql, valores);
        Bib::CondicaoLivros condicao;
        condicao.params = valores;
        Bib::AbreComCondicao(core::DM->LvEst, sql, condicao, QStringLiteral("001"));
        n = 0;
        for (core::DM->LvEst.first(); !core::DM->LvEst.eof(); core::DM->LvEst.next())
            ++n;
        sqlNovos = sql;
        valoresNovos = valores;
    });
    core::DM->LvEst.close();
    valoresNovos.insert(QStringLiteral("filial"), QStringLiteral("001"));
    const double novosBase = bench::mediana(vezes, [&] { driver(c, sqlNovos, valoresNovos); });
    bench::ComparaComDriver(motor, "produtos novos", n, novosPrograma, novosBase, sqlite);

    // The registry of customers by name.
    const double cadastro = bench::mediana(vezes, [&] {
        const auto l = cash::consultaCadastro(c, cash::Cadastro::Clientes, true);
        cash::TFrmRCad r(l, cash::TituloColuna3(cash::Cadastro::Clientes));
        n = int(l.size());
    });
    const QString sqlCadastro = cash::SqlCadastro(cash::Cadastro::Clientes, true);
    const double cadastroBase = bench::mediana(vezes, [&] { bench::LinhasNoDriver(c, sqlCadastro, {}); });
    bench::ComparaComDriver(motor, "cadastro de clientes", n, cadastro, cadastroBase, sqlite);

    // The history of the product that sold most.
    const QString livro = c.scalar(QStringLiteral("select nbook from movcli group by nbook order by sum(qtde) desc,"
                                                  " nbook limit 1"))
                              .toString();
    const auto regra = [](int i, double total) { return i == 0 || (i < 4 ? total != 0 : total > 0); };
    const double historico = bench::mediana(vezes, [&] {
        const catalog::HistoricoVendas h = catalog::LeHistoricoVendas(livro, QStringLiteral("001"));
        catalog::TFrmRHist r(h, {regra, regra, "###,##0"}, QStringLiteral("Produto: ") + livro, QString(),
                             QStringLiteral("Histórico de Vendas"));
        n = 12;
    });
    const QString sqlHistorico = catalog::SqlHistoricoVendas(c.dialect());
    const double historicoBase = bench::mediana(vezes, [&] {
        driver(c, sqlHistorico, QVariantMap{{QStringLiteral("nbook"), livro}, {QStringLiteral("filial"), QStringLiteral("001")}});
    });
    bench::ComparaComDriver(motor, "histórico do mais vendido", n, historico, historicoBase, sqlite);
}

void medeAnalises(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    const bool soListagens = !qEnvironmentVariableIsEmpty("NVX_BENCH_SO_LISTAGENS");
    bench::BaseMedida base(backend, preencheAnalises,
                           QStringLiteral("%1 operações, %2 itens, %3 produtos")
                               .arg(Operacoes)
                               .arg(qint64(Operacoes) * ItensPorOperacao)
                               .arg(Produtos));
    db::Connection& c = base.c;
    CriteriosVendas k;
    k.inicio = Inicio;
    k.fim = Fim;
    k.filial = QStringLiteral("001");
    int n = 0;
    const int vezes = bench::tamanho("NVX_BENCH_VEZES", 3);
    if (soListagens) {
        medeListagens(c, motor, sqlite, vezes);
        return;
    }

    // The gross margin, by product and by publisher.
    const FiltroVendas margem(TipoFiltroVendas::Margem, k);
    for (bool resumo : {false, true}) {
        const double programa = bench::mediana(vezes, [&] {
            const cash::Margem m = cash::consultaMargem(c, k, resumo, false);
            n = int(m.linhas.size());
            if (resumo)
                cash::TFrmRMargemRes r(m);
            else
                cash::TFrmRMargem r(m);
        });
        const double baseline = bench::mediana(vezes, [&] {
            driver(c, cash::SqlMargem(margem, resumo, false), margem.completo());
            driver(c, cash::SqlOutrosValores(margem.ctr()), margem.ctr());
        });
        bench::ComparaComDriver(motor, resumo ? "margem por editora" : "margem por produto", n, programa, baseline, sqlite);
    }

    // On PostgreSQL, whether reading in parts would pay: the margin's item sums per
    // product grouped by the server in four ranges of order number read at once, each
    // on a connection of its own, beside the same sums in one statement.
    if (!sqlite) {
        const FragmentoSql w = margem.ctr();
        const QString primeiro = QStringLiteral("SELECT MIN(CTR.NPED) FROM CTR WHERE ") + w.sql;
        const QString ultimo = QStringLiteral("SELECT MAX(CTR.NPED) FROM CTR WHERE ") + w.sql;
        const qint64 de = c.scalar(primeiro, w.valoresPara(primeiro)).toLongLong();
        const qint64 largura = c.scalar(ultimo, w.valoresPara(ultimo)).toLongLong() - de + 1;
        const int partes = 4;
        std::atomic<int> linhas{0};
        const double emPartes = bench::mediana(vezes, [&] {
            linhas = 0;
            db::readInParallel(c, partes, [&](db::Connection& pc, int i) {
                FragmentoSql p;
                p.sql = QStringLiteral("CTR.NPED >= :PP_DE AND CTR.NPED < :PP_ATE");
                p.valores = {{QStringLiteral("PP_DE"), de + largura * i / partes},
                             {QStringLiteral("PP_ATE"), de + largura * (i + 1) / partes}};
                const FragmentoSql pw = p.e(w);
                linhas += driver(pc, cash::SqlSomasPorProduto(pw), pw);
            });
        });
        const double inteira = bench::mediana(vezes, [&] { n = driver(c, cash::SqlSomasPorProduto(w), w); });
        bench::ComparaComDriver(motor, "somas da margem em 4 partes", linhas, emPartes, inteira, false);
    }

    // Sales by salesperson.
    const FiltroVendas vendedor(TipoFiltroVendas::VdVendedor, k);
    const double vend = bench::mediana(vezes, [&] {
        const auto l = cash::consultaVendasVendedor(c, k);
        cash::TFrmRAVVend r(l, false);
        n = int(l.size());
    });
    const double vendBase =
        bench::mediana(vezes, [&] { driver(c, cash::SqlVendasVendedor(vendedor), vendedor.ctr()); });
    bench::ComparaComDriver(motor, "vendas por vendedor", n, vend, vendBase, sqlite);

    // Sales of the biggest customer, every branch.
    CriteriosVendas cl = k;
    cl.cliente = c.scalar(QStringLiteral("select cliforn from ctr where op in ('2','N') group by cliforn order by count(*) desc, cliforn limit 1"))
                     .toString();
    const FiltroVendas cliente(TipoFiltroVendas::VdCliente, cl);
    const double vdcli = bench::mediana(vezes, [&] {
        const cash::VendasProduto v = cash::consultaVendasCliente(c, cl);
        cash::TFrmRVdProd r(v, false);
        n = int(v.linhas.size());
    });
    const double vdcliBase =
        bench::mediana(vezes, [&] { driver(c, cash::SqlVendasCliente(cliente.ctr()), cliente.ctr()); });
    bench::ComparaComDriver(motor, "vendas por cliente", n, vdcli, vdcliBase, sqlite);

    // The company's five-year history.
    const double hist = bench::mediana(vezes, [&] {
        const catalog::HistoricoVendas h = cash::LeHistoricoCliente(c, QString(), 2025);
        catalog::TFrmRHist r(h, {[](int, double) { return true; }, [](int, double) { return true; }, "###,##0.00"},
                             QStringLiteral(" "), QString(), QStringLiteral("Histórico de Vendas"));
        n = 12;
    });
    CriteriosVendas hk;
    hk.inicio = QDate(2021, 1, 1);
    hk.fim = QDate(2025, 12, 31);
    const FragmentoSql wh = FiltroVendas(TipoFiltroVendas::HistoricoCliente, hk).ctr();
    const QString ano = c.dialect().yearOf(QStringLiteral("CTR.DTPED")), mes = c.dialect().monthOf(QStringLiteral("CTR.DTPED"));
    const double histBase = bench::mediana(vezes, [&] {
        driver(c, QStringLiteral("SELECT %1, %2, SUM(CTR.VLPED) FROM CTR WHERE %3 GROUP BY %1, %2").arg(ano, mes, wh.sql), wh);
    });
    bench::ComparaComDriver(motor, "histórico de vendas da empresa", n, hist, histBase, sqlite);

    // The customers of the busiest salesperson.
    const double clientes = bench::mediana(vezes, [&] {
        const auto l = cash::consultaClientesVendedor(c, QStringLiteral("V1"), cash::Situacao::Ambos);
        cash::TFrmRClipVend r(l, true);
        n = int(l.size());
    });
    const double clientesBase = bench::mediana(vezes, [&] {
        driver(c, cash::SqlClientesVendedor(cash::Situacao::Ambos), QVariantList{QStringLiteral("V1")});
    });
    bench::ComparaComDriver(motor, "clientes por vendedor", n, clientes, clientesBase, sqlite);

    // The balance of the event.
    const cash::CriteriosAnaliseEvento ev{QStringLiteral("EV0001"), QString(), QDate(), QDate()};
    const double evento = bench::mediana(vezes, [&] {
        const auto l = cash::consultaAnaliseEvento(c, ev);
        cash::TFrmRAnalCgr r(l);
        n = int(l.size());
    });
    const double eventoBase = bench::mediana(vezes, [&] {
        const QString sql = cash::SqlAnaliseEvento(ev);
        driver(c, sql, cash::ValoresAnaliseEvento(ev, sql));
    });
    bench::ComparaComDriver(motor, "análise do evento", n, evento, eventoBase, sqlite);

    medeListagens(c, motor, sqlite, vezes);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::nosDoisMotores(medeAnalises);
}
