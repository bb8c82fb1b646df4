// The purchase proposal over a large base, on SQLite and, when the test server is
// configured, PostgreSQL, in one run: 1,000,000 products, four branches with a stock
// row of each, 5,000 to-order rows of the working branch (sizes from
// NVX_BENCH_PRODUTOS and NVX_BENCH_APEDIR). Timed, as the median of a few runs: the
// screen's list statement through the program's query and the same statement straight
// through the driver; the screen opened to its first painted page; "&Todos" over the
// list; 650 marked rows handed to the order screen's buffer; "Inclui &Todos" of 650
// pending exam rows. Each figure is printed with its goal and whether it was met.
#include "bench/medicao.h"
#include "consignment/tfrmauxer.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "orders/itenssempedido.h"
#include "orders/tfrmaxped.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/registrovendas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace nvx;

namespace {

// qEnvironmentVariableIntValue gives 0 for a variable that is unset or not a number, so those
// cases, a zero and a negative size all end in padrao.
int tamanhoProposta(const char* variavel, int padrao)
{
    const int v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : padrao;
}

const int Produtos = tamanhoProposta("NVX_BENCH_PRODUTOS", 1000000);
const int APedir = tamanhoProposta("NVX_BENCH_APEDIR", 5000);
const int Marcadas = 650;
// The count of four is also written out in the branch insert and in the stock figure of the base's
// description, so a branch added here needs both changed.
const char* const Filiais[] = {"001", "002", "003", "004"};

QString codigoProposta(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Rows inserted in batches of bound multi-row statements, in one transaction.

void preencheProposta(db::Connection& c)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into empresa (filial, nfe, estado) values ('001', true, 'SP')"));
    // The 6 is the number of values the lambda appends for a row, in the order of the column list,
    // and 300 the number of rows. Products and to-order rows pick a publisher with i % 300, so the
    // three figures change together.
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, descn, estado)"), 6, 300,
                  [](int i, QVariantList& v) {
                      // Code and short name differ in padding: publisher 7 has the code ED0007 and
                      // the short name ED7. Products refer to the code, to-order rows to the short
                      // name.
                      v << QStringLiteral("ED%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("F")
                        << QStringLiteral("EDITORA %1").arg(i) << QStringLiteral("ED%1").arg(i) << 10.0 << QStringLiteral("SP");
                  });
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, estado)"), 5, 4, [](int i, QVariantList& v) {
        v << QString::fromLatin1(Filiais[i]) << QStringLiteral("X") << QStringLiteral("FILIAL %1").arg(i)
          << QStringLiteral("FIL%1").arg(i) << QStringLiteral("SP");
    });
    bench::insereEmLotes(c,
                  QStringLiteral("insert into livros (nbook, isbn1, author, title, edition, ano, publisher, supplier, cst, "
                                 "sellpr, list, disc, moeda, di, tpprod)"),
                  15, Produtos, [](int i, QVariantList& v) {
                      const QString ed = QStringLiteral("ED%1").arg(i % 300, 4, 10, QLatin1Char('0'));
                      v << codigoProposta(i) << QStringLiteral("978%1").arg(i, 10, 10, QLatin1Char('0'))
                        << QStringLiteral("AUTOR %1").arg(i) << QStringLiteral("TITULO %1").arg(i) << QStringLiteral("1")
                        << QStringLiteral("2020") << ed << ed << QStringLiteral("1") << 12.0 << 12.0 << 0.0
                        << QStringLiteral("R$") << QStringLiteral("D") << QStringLiteral("L");
                  });
    for (const char* f : Filiais)
        bench::insereEmLotes(c, QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep)"),
                      10, Produtos, [f](int i, QVariantList& v) {
                          v << codigoProposta(i) << QString::fromLatin1(f) << i % 7 << i % 2 << i % 3 << 0 << 0 << 0 << 0 << 0;
                      });
    // The to-order rows spread over the catalog.
    const int passo = std::max(1, Produtos / APedir);
    bench::insereEmLotes(c,
                  QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di, "
                                 "filial, filorigem, shortn, priori)"),
                  13, APedir, [passo](int i, QVariantList& v) {
                      // With the default sizes passo is 200, so row 3 asks for product 000600,
                      // quantity 4, value 48.0. The modulo matters when there are more rows than
                      // products: passo is then 1 and the codes start over.
                      v << 0 << codigoProposta((i * passo) % Produtos) << 1 + i % 4 << 0 << 12.0 << 12.0 << 0.0
                        << 12.0 * (1 + i % 4) << QStringLiteral("D") << QStringLiteral("001") << QStringLiteral("001")
                        << QStringLiteral("ED%1").arg(i % 300) << (i % 50 == 0 ? 1 : 0);
                  });
    t.commit();
}


void linhaProposta(const char* motor, const char* medida, double ms, const QString& meta, bool atendida)
{
    std::printf("%-10s %-44s %9.1f ms   %-40s %s\n", motor, medida, ms, qPrintable(meta),
                atendida ? "atendida" : "NAO atendida");
}

// Measures one engine from loading to the last figure. The screens and the scripted ui are global
// state, set up before the first form and undone at the end, so the next engine starts from the
// same point.
void mede(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const char* motor = pg ? "PostgreSQL" : "SQLite";
    // c and dm below refer into base, so it has to outlive the forms and queries of this function.
    bench::BaseMedida base(backend, preencheProposta,
                           QStringLiteral("%1 produtos, %2 linhas de estoque, %3 a pedir").arg(Produtos).arg(4 * Produtos).arg(APedir));
    db::Connection& c = base.c;
    core::TDM& dm = *base.dm;
    core::limpaTelas();
    sales::registraTelas();
    nvx::testing::ScriptedUi ui;
    nvx::ui::setUi(&ui);

    // The list statement: the program's query, every row read, and the driver alone.
    db::Query q(&c);
    int linhas = 0;
    const double programa = bench::mediana(5, [&] {
        orders::AbreItensSemPedido(q, QStringLiteral("001"));
        linhas = q.recordCount();
        q.close();
    });
    orders::AbreItensSemPedido(q, QStringLiteral("001"));
    QString sql = q.sql();
    q.close();
    // The driver query binds by position, so the named parameter becomes a question mark. Position
    // 0 is the one value bound, which suits a statement that names :filial once.
    sql.replace(QStringLiteral(":filial"), QStringLiteral("?"));
    const double driver = bench::mediana(5, [&] {
        QSqlQuery r(c.database());
        // Has to come before prepare. Forward-only reading spares the driver from keeping rows for
        // moving back, which brings this close to the bare cost of fetching.
        r.setForwardOnly(true);
        r.prepare(sql);
        r.bindValue(0, QStringLiteral("001"));
        r.exec();
        int n = 0;
        while (r.next())
            ++n;
        if (n != linhas)
            std::fprintf(stderr, "linhas diferentes: %d e %d\n", n, linhas);
    });
    linhaProposta(motor, "lista (driver)", driver, QString(), true);
    // The floor of 0.001 ms avoids a division by zero. Both limits below must hold: 600 ms against
    // 500 ms is a ratio of 1.20 and still misses the 500 ms limit.
    const double razao = programa / std::max(driver, 0.001);
    linhaProposta(motor, qPrintable(QStringLiteral("lista (programa), %1 linhas").arg(linhas)), programa,
                  QStringLiteral("razão %1 <= 1,5 e < 500 ms").arg(razao, 0, 'f', 2), razao <= 1.5 && programa < 500);

    // The screen opened to its first painted page.
    const double tela = bench::mediana(3, [&] {
        orders::TFrmAxPed f;
        f.show();
        // repaint paints at once, where update would merely queue the work, so the page is drawn
        // inside the timed run.
        f.Lista->Grade->viewport()->repaint();
        QApplication::processEvents();
        f.close();
    });
    linhaProposta(motor, "tela aberta com a primeira página pintada", tela, QStringLiteral("(sem meta própria)"), true);

    // "&Todos" over the list, and 650 marked rows into the order screen's buffer.
    {
        orders::TFrmAxPed f;
        f.show();
        QApplication::processEvents();
        // The two clicks form one figure and, as the label says, mark and then unmark, so a run
        // leaves the list as it found it and the loop below starts with nothing marked.
        const double todos = bench::mediana(3, [&] {
            nvx::testing::click(f, QStringLiteral("BtnMTodos"));
            nvx::testing::click(f, QStringLiteral("BtnMTodos"));
        });
        linhaProposta(motor, "\"&Todos\" e \"&Desm.\" sobre a lista", todos, QStringLiteral("(sem meta própria)"), true);
        nvx::testing::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
        db::MemDataSet& l = f.Lista->Lista;
        int i = 0;
        // alterna takes no row, so the list's cursor picks the one to toggle. A list shorter than
        // 650 ends the loop early, and the count check after the hand-over then fails.
        for (l.first(); !l.eof() && i < Marcadas; l.next(), ++i)
            f.Lista->alterna();
        int itens = 0;
        const double entrega = bench::mediana(3, [&] {
            // The answer is set before each click because the order screen opens as a modal dialog
            // during it. The buffer is counted while that dialog is up, then mrCancel ends it
            // without confirming the order.
            ui.onModal([&](QDialog&) {
                itens = dm.AuxPed.recordCount();
                return int(nvx::ui::mrCancel);
            });
            nvx::testing::click(f, QStringLiteral("BtnPed"));
        });
        // Speed alone is not enough: a run that loses rows misses the goal too.
        linhaProposta(motor, qPrintable(QStringLiteral("%1 linhas marcadas ao pedido").arg(itens)), entrega,
                      QStringLiteral("< 1000 ms"), entrega < 1000 && itens == Marcadas);
        f.close();
    }

    // "Inclui &Todos" of 650 pending exam rows on an exam return.
    {
        core::ContextoOperacao& ctx = core::contexto();
        ctx.Op = QStringLiteral("Dev.Exame");
        ctx.vTipoCF = QStringLiteral("CL");
        ctx.vES = QStringLiteral("E");
        ctx.vNPED = 0;
        int incluidos = 0;
        const double todos = bench::mediana(3, [&] {
            // The figure covers creating the order screen and filling the 650 exam rows as well as
            // the inclusion itself. tp is not used by name, yet stays alive until the run ends.
            std::unique_ptr<sales::TelaPedido> tp = sales::CriaTelaPedido();
            db::MemDataSet& ex = dm.AxExame;
            ex.createDataSet();
            for (int k = 0; k < Marcadas; ++k) {
                ex.append();
                ex[QStringLiteral("nbook")] = codigoProposta(k);
                ex[QStringLiteral("title")] = QStringLiteral("TITULO %1").arg(k);
                ex[QStringLiteral("qtde")] = 2;
                ex[QStringLiteral("prlista")] = 12.0;
                ex[QStringLiteral("prunit")] = 10.0;
                ex[QStringLiteral("nreg")] = k + 1;
                ex[QStringLiteral("NPED")] = 9;
                ex[QStringLiteral("op")] = QStringLiteral("1");
                ex[QStringLiteral("moeda")] = QStringLiteral("R$");
                ex.post();
            }
            consignment::TFrmAuxER d;
            d.vER = QStringLiteral("E");
            // The dialog is given its source by name, so this string has to match the buffer
            // filled above. Its button handler is called directly, without showing the dialog.
            d.DtsAux = QStringLiteral("AxExame");
            d.BtnTodosClick();
            incluidos = dm.AuxPed.recordCount();
        });
        linhaProposta(motor, qPrintable(QStringLiteral("\"Inclui &Todos\" de %1 itens de exame").arg(incluidos)), todos,
                      QStringLiteral("(sem meta própria)"), incluidos == Marcadas);
    }
    // ui is a local object, so the global pointer to it is cleared before it goes out of scope.
    nvx::ui::setUi(nullptr);
    core::limpaTelas();
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::nosDoisMotores(mede);
}
