#include "platform/db/transaction.h"
#include "stock/recalculo/ordensabertas.h"
#include "stock/recalculo/produtosrecalculo.h"
#include "stock/recalculo/recalculosaldo.h"
#include "stock/recalculo/tests/recalculotest.h"

#include <QProcess>

using nvx::stock::RecalculoSaldo;

namespace {

class RecalculoConcorrenteTest : public RecalculoTest {};

// The general mode over 2,000 products on two workstations at once while a third, a
// process of its own, posts 500 sales of those products through the posting: every
// row at the end equals the reckoning of what was recorded, so no sale was lost to a
// rebuild that read before it and wrote after it.
TEST_P(RecalculoConcorrenteTest, PostingsDuringRunsOfTwoWorkstationsAreNeverLost)
{
#ifndef NVX_POSTO_LANCAMENTO
    GTEST_SKIP() << "sem o posto de lançamento";
#else
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    constexpr int Produtos = 2000;
    {
        nvx::db::Transaction t(conn());
        exec("insert into empresa (filial, nfe) values ('001', true)");
        exec("insert into base (codigo) values ('1')");
        exec("insert into axpgto (tipo, valor) values ('R$', 100)");
        const qint64 compra = cabecalho("6", "E", "F00001", 30);
        for (int p = 1; p <= Produtos; ++p) {
            const QString nbook = QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0'));
            exec("insert into livros (nbook, title, list, sellpr, prcusto, publisher, tpprod, di) "
                 "values (?, 'T', 10, 10, 5, 'ED0001', 'L', 'D')",
                 {nbook});
            item("movfor", compra, nbook.toLatin1().constData(), 50);
            // Drifted rows: what the rebuild must correct.
            exec("insert into estoque (nbook, filial, disp, reserva, dtatu) values (?, '001', 1000, 3, ?)",
                 {nbook, QDateTime::currentDateTime()});
        }
        t.commit();
    }
    QProcess posto;
    posto.start(QStringLiteral(NVX_POSTO_LANCAMENTO),
                {QStringLiteral("pg"), tempDb().databaseName(), QStringLiteral("500"), QStringLiteral("1"),
                 QString::number(Produtos), QStringLiteral("7")});
    ASSERT_TRUE(posto.waitForStarted());
    nvx::stock::CriterioRecalculo k;
    k.zerarTudo = true;
    const QStringList produtos = nvx::stock::ProdutosDoModo(conn(), nvx::stock::ModoRecalculo::Geral,
                                                            QStringLiteral("001"), k);
    ASSERT_EQ(produtos.size(), Produtos);
    std::vector<QStringList> falhas(2);
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int estacao) {
        RecalculoSaldo rec(c, QStringLiteral("001"), QDate::currentDate());
        // The first workstation runs as the general mode over the whole branch does;
        // the second goes through the list from its end, product list by product list.
        QStringList lista = produtos;
        rec.todaAFilial = estacao == 0;
        if (estacao == 1)
            std::reverse(lista.begin(), lista.end());
        falhas[estacao] = rec.executa(lista, nvx::stock::RotinaRecalculo::Saldo).falhas;
    });
    ASSERT_TRUE(posto.waitForFinished(180000));
    EXPECT_EQ(posto.exitCode(), 0) << posto.readAllStandardError().toStdString();
    const int vendas = int(posto.readAllStandardOutput().split('\n').size()) - 1;
    EXPECT_EQ(vendas, 500);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(erros[e], std::string());
        EXPECT_EQ(falhas[e], QStringList());
    }
    exec("create table saldo_conjunto (nbook varchar(6), disp integer, dp integer, reserva integer, qtped integer, "
         "consig integer, exame integer, ev integer, qtsep integer, filial varchar(3) default '001')");
    nvx::stock::GravaSaldosConjunto(conn(), QStringLiteral("001"), QDate::currentDate(),
                                    QStringLiteral("saldo_conjunto"));
    EXPECT_EQ(conta("select count(*) from estoque e join saldo_conjunto s on s.nbook = e.nbook "
                    "where e.filial = '001' and (e.disp <> s.disp or e.reserva <> s.reserva)"),
              0);
    EXPECT_EQ(conta("select count(*) from estoque where filial = '001'"), Produtos);
    // Every sale is in the rows: 50 bought of each, 500 units sold in all.
    EXPECT_EQ(conta("select sum(disp) from estoque where filial = '001'"), Produtos * 50 - 500);
#endif
}

NVX_INSTANTIATE_DB_TEST(RecalculoConcorrenteTest);

} // namespace
