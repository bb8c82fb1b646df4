// The purchase proposal over a large base, on SQLite and, when the test server is
// configured, PostgreSQL, in one run: 1,000,000 products, four branches with a stock
// row of each, 5,000 to-order rows of the working branch (sizes from
// NVX_BENCH_PRODUTOS and NVX_BENCH_APEDIR). Timed, as the median of a few runs: the
// screen's list statement through the program's query and the same statement straight
// through the driver; the screen opened to its first painted page; "&Todos" over the
// list; 650 marked rows handed to the order screen's buffer; "Inclui &Todos" of 650
// pending exam rows. Each figure is printed with its goal and whether it was met.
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

int tamanhoProposta(const char* variavel, int padrao)
{
    const int v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : padrao;
}

const int Produtos = tamanhoProposta("NVX_BENCH_PRODUTOS", 1000000);
const int APedir = tamanhoProposta("NVX_BENCH_APEDIR", 5000);
const int Marcadas = 650;
const char* const Filiais[] = {"001", "002", "003", "004"};

QString codigoProposta(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Rows inserted in batches of bound multi-row statements, in one transaction.
void insereEmLotes(db::Connection& c, const QString& insercao, int colunas, int linhas,
                   const std::function<void(int, QVariantList&)>& valores)
{
    const int lote = std::max(1, 900 / colunas);
    const QString tupla = QLatin1Char('(') + QStringList(colunas, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QVariantList v;
    for (int i = 0; i < linhas; i += lote) {
        const int n = std::min(lote, linhas - i);
        v.clear();
        for (int k = 0; k < n; ++k)
            valores(i + k, v);
        c.exec(insercao + QStringLiteral(" values ") + QStringList(n, tupla).join(QLatin1Char(',')), v);
    }
}

void preencheProposta(db::Connection& c)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into empresa (filial, nfe, estado) values ('001', true, 'SP')"));
    insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, descn, estado)"), 6, 300,
                  [](int i, QVariantList& v) {
                      v << QStringLiteral("ED%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("F")
                        << QStringLiteral("EDITORA %1").arg(i) << QStringLiteral("ED%1").arg(i) << 10.0 << QStringLiteral("SP");
                  });
    insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, estado)"), 5, 4, [](int i, QVariantList& v) {
        v << QString::fromLatin1(Filiais[i]) << QStringLiteral("X") << QStringLiteral("FILIAL %1").arg(i)
          << QStringLiteral("FIL%1").arg(i) << QStringLiteral("SP");
    });
    insereEmLotes(c,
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
        insereEmLotes(c, QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep)"),
                      10, Produtos, [f](int i, QVariantList& v) {
                          v << codigoProposta(i) << QString::fromLatin1(f) << i % 7 << i % 2 << i % 3 << 0 << 0 << 0 << 0 << 0;
                      });
    // The to-order rows spread over the catalog.
    const int passo = std::max(1, Produtos / APedir);
    insereEmLotes(c,
                  QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di, "
                                 "filial, filorigem, shortn, priori)"),
                  13, APedir, [passo](int i, QVariantList& v) {
                      v << 0 << codigoProposta((i * passo) % Produtos) << 1 + i % 4 << 0 << 12.0 << 12.0 << 0.0
                        << 12.0 * (1 + i % 4) << QStringLiteral("D") << QStringLiteral("001") << QStringLiteral("001")
                        << QStringLiteral("ED%1").arg(i % 300) << (i % 50 == 0 ? 1 : 0);
                  });
    t.commit();
}

double mediana(int vezes, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void linhaProposta(const char* motor, const char* medida, double ms, const QString& meta, bool atendida)
{
    std::printf("%-10s %-44s %9.1f ms   %-40s %s\n", motor, medida, ms, qPrintable(meta),
                atendida ? "atendida" : "NAO atendida");
}

void mede(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const char* motor = pg ? "PostgreSQL" : "SQLite";
    QElapsedTimer geracao;
    geracao.start();
    nvx::testing::TempDatabase base(backend, nvx::testing::esquemaCompleto());
    db::Connection c;
    c.open(base.params());
    c.setSchema(&nvx::testing::esquemaCompleto());
    preencheProposta(c);
    if (pg)
        c.exec(QStringLiteral("analyze"));
    std::printf("%-10s base gerada em %.1f s (%d produtos, %d linhas de estoque, %d a pedir)\n", motor,
                geracao.elapsed() / 1000.0, Produtos, 4 * Produtos, APedir);
    core::TDM dm(c);
    core::DM = &dm;
    core::Principal& p = core::principal();
    p.vFilial = QStringLiteral("001");
    p.vUsuario = QStringLiteral("BENCH");
    p.vTrue = QStringLiteral("true");
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
    dm.AbreTabelasAuxiliares();
    core::limpaTelas();
    sales::registraTelas();
    nvx::testing::ScriptedUi ui;
    nvx::ui::setUi(&ui);

    // The list statement: the program's query, every row read, and the driver alone.
    db::Query q(&c);
    int linhas = 0;
    const double programa = mediana(5, [&] {
        orders::AbreItensSemPedido(q, QStringLiteral("001"));
        linhas = q.recordCount();
        q.close();
    });
    orders::AbreItensSemPedido(q, QStringLiteral("001"));
    QString sql = q.sql();
    q.close();
    sql.replace(QStringLiteral(":filial"), QStringLiteral("?"));
    const double driver = mediana(5, [&] {
        QSqlQuery r(c.database());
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
    const double razao = programa / std::max(driver, 0.001);
    linhaProposta(motor, qPrintable(QStringLiteral("lista (programa), %1 linhas").arg(linhas)), programa,
                  QStringLiteral("razão %1 <= 1,5 e < 500 ms").arg(razao, 0, 'f', 2), razao <= 1.5 && programa < 500);

    // The screen opened to its first painted page.
    const double tela = mediana(3, [&] {
        orders::TFrmAxPed f;
        f.show();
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
        const double todos = mediana(3, [&] {
            nvx::testing::click(f, QStringLiteral("BtnMTodos"));
            nvx::testing::click(f, QStringLiteral("BtnMTodos"));
        });
        linhaProposta(motor, "\"&Todos\" e \"&Desm.\" sobre a lista", todos, QStringLiteral("(sem meta própria)"), true);
        nvx::testing::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
        db::MemDataSet& l = f.Lista->Lista;
        int i = 0;
        for (l.first(); !l.eof() && i < Marcadas; l.next(), ++i)
            f.Lista->alterna();
        int itens = 0;
        const double entrega = mediana(3, [&] {
            ui.onModal([&](QDialog&) {
                itens = dm.AuxPed.recordCount();
                return int(nvx::ui::mrCancel);
            });
            nvx::testing::click(f, QStringLiteral("BtnPed"));
        });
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
        const double todos = mediana(3, [&] {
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
            d.DtsAux = QStringLiteral("AxExame");
            d.BtnTodosClick();
            incluidos = dm.AuxPed.recordCount();
        });
        linhaProposta(motor, qPrintable(QStringLiteral("\"Inclui &Todos\" de %1 itens de exame").arg(incluidos)), todos,
                      QStringLiteral("(sem meta própria)"), incluidos == Marcadas);
    }
    nvx::ui::setUi(nullptr);
    core::limpaTelas();
    p.fDataHoraServidor.reset();
    core::DM = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    nvx::testing::ensureApplication();
    mede(db::Backend::SQLite);
    if (nvx::testing::postgresConfigured())
        mede(db::Backend::PostgreSQL);
    else
        std::printf("PostgreSQL   sem servidor de teste configurado (NVX_TEST_PG_HOST)\n");
    return 0;
}
