// Workstations in processes of their own on the shared server: five counting the same
// products at once, and one posting sales while the stock is set to the count.
#include "platform/db/transaction.h"
#include "stock/balanco/ajustebalanco.h"
#include "stock/balanco/tests/balancotest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// The base makes products 1 to 6 and SetUp the rest; both workstation programs are told the same
// number.
constexpr int Produtos = 200;

class BalancoPostosTest : public nvx::testing::BalancoBase {
protected:
    // GTEST_SKIP returns from SetUp and the test body is then not run, so the rows below are made
    // on PostgreSQL only.
    void SetUp() override
    {
        BalancoBase::SetUp();
        if (!conn().dialect().isPostgres())
            GTEST_SKIP() << "several workstations share the server engine only";
        nvx::db::Transaction t(conn());
        for (int p = 7; p <= Produtos; ++p)
            exec("insert into livros (nbook, title, di, tpprod, list, sellpr, prcusto, moeda, publisher, cst) "
                 "values (?, 'LIVRO', 'D', 'L', 10, 10, 4, 'R$', 'ED1', 'S1')",
                 {cod(p)});
        // Committed before a test starts a process, which sees only committed rows.
        t.commit();
    }
    // Qt's offscreen platform lets the children start without a display.
    QProcessEnvironment ambiente() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // Holds the argument files; removed with the fixture, after the processes have been waited
    // for.
    QTemporaryDir dir_;
};

// Five processes make 1000 entries each. As 7 and 200 share no factor, each goes round all 200
// products five times, so a product gets 25 additions from the five, and one lost shows in its
// sum.
TEST_P(BalancoPostosTest, FiveWorkstationsCountingTheSameProductsEndWithExactSums)
{
#ifndef NVX_POSTO_CONTAGEM
    GTEST_SKIP() << "sem o posto de contagem";
#else
    constexpr int Postos = 5, Entradas = 1000;
    QProcess postos[Postos];
    // Expected sum by product code; it must follow the formula of posto_contagem.cpp. Station 1's
    // first entry is 2 units of product 14.
    std::map<QString, int> esperado;
    for (int e = 0; e < Postos; ++e) {
        const QString arquivo = dir_.filePath(QStringLiteral("posto%1.txt").arg(e));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("%1 %2 %3\r\n").arg(Entradas).arg(Produtos).arg(e).toLatin1());
        // Closed before the start, so the process finds the line written out.
        f.close();
        // The same entries the workstation makes.
        for (int i = 0; i < Entradas; ++i)
            esperado[cod((i * 7 + e * 13) % Produtos + 1)] += 1 + (i + e) % 3;
        postos[e].setProcessEnvironment(ambiente());
        postos[e].start(QStringLiteral(NVX_POSTO_CONTAGEM), {QStringLiteral("pg"), tempDb().databaseName(), arquivo});
    }
    for (QProcess& p : postos) {
        ASSERT_TRUE(p.waitForFinished(180000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    EXPECT_EQ(conta("select count(*) from ctg"), int(esperado.size()));
    QSqlQuery& q = conn().select(QStringLiteral("select nbook, lj, lj2, dep, dep2 from ctg order by nbook"));
    int iguais = 0;
    while (q.next()) {
        EXPECT_EQ(q.value(1).toInt(), esperado[q.value(0).toString()]) << q.value(0).toString().toStdString();
        // The entries are all for the shop's sheet 1; an empty column reads as 0.
        EXPECT_EQ(q.value(2).toInt() + q.value(3).toInt() + q.value(4).toInt(), 0);
        ++iguais;
    }
    q.finish();
    EXPECT_EQ(iguais, Produtos);
#endif
}

// Each product has 100 in stock and 50 counted. One sold once before and once after the adjustment
// goes 100, 99, 50, 49: 49 units out, and both stock checks below hold for it.
TEST_P(BalancoPostosTest, SalesPostedDuringTheAdjustmentMoveTheAdjustedStock)
{
#ifndef NVX_POSTO_LANCAMENTO
    GTEST_SKIP() << "sem o posto de lançamento";
#else
    constexpr int Vendas = 300;
    {
        nvx::db::Transaction t(conn());
        exec("update empresa set nfe = ? where filial = ?", {true, f_});
        exec("insert into base (codigo) values ('1')");
        exec("insert into axpgto (tipo, valor) values ('R$', 100)");
        for (int p = 1; p <= Produtos; ++p) {
            exec("insert into estoque (nbook, filial, di, disp, dp, reserva, exame, consig, qtped, ev, qtsep, atualizar) "
                 "values (?, ?, 'D', 100, 0, 0, 0, 0, 0, 0, 0, 'N')",
                 {cod(p), f_});
            conta_(p, false, 1, 50);
        }
        // The workstation sells from another connection and needs these rows committed first.
        t.commit();
    }
    QProcess posto;
    posto.setProcessEnvironment(ambiente());
    posto.start(QStringLiteral(NVX_POSTO_LANCAMENTO), {QStringLiteral("pg"), tempDb().databaseName(), QString::number(Vendas),
                                                       QStringLiteral("1"), QString::number(Produtos), QStringLiteral("11")});
    ASSERT_TRUE(posto.waitForStarted());
    // Adjusted once the first sales are in, while the others go on.
    QElapsedTimer espera;
    espera.start();
    // Waits for 30 sales rows so that the adjustment falls among the 300, or about 60 seconds at
    // most so that a stalled workstation cannot hang the test.
    while (conta("select count(*) from movcli") < 30 && espera.elapsed() < 60000)
        QThread::msleep(5);
    const auto r = nvx::stock::AjusteBal(conn(), false, 1);
    ASSERT_TRUE(posto.waitForFinished(180000));
    EXPECT_EQ(posto.exitCode(), 0) << posto.readAllStandardError().toStdString();
    EXPECT_EQ(conta("select coalesce(sum(qtde), 0) from movcli"), Vendas);
    EXPECT_GT(r.itens, 0);
    // Every unit accounted for: the stock is what it was, less every sale, plus the
    // adjustment's entries and less its exits...
    const QString vendido = QStringLiteral("coalesce((select sum(m.qtde) from movcli m where m.nbook = e.nbook), 0)");
    // Entries (B) count up and exits (C) down; coalesce turns a product without items into 0, as
    // null would make the comparison below drop the row.
    const QString ajustado = QStringLiteral(
        "coalesce((select sum(case when c.op = 'B' then m.qtde else -m.qtde end) from movfil m join ctr c on c.nped = m.nped "
        "where m.nbook = e.nbook and c.op in ('B', 'C')), 0)");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque e where e.filial = ? and e.disp <> 100 - %1 + %2").arg(vendido, ajustado),
                    {f_}),
              0);
    // ...and it is the count, less the sales posted after the adjustment.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque e where e.filial = ? and (e.disp > 50 or e.disp < 50 - %1)").arg(vendido),
                    {f_}),
              0);
    // Some stock below the count proves that sales did go in after the adjustment, so the two
    // really overlapped.
    EXPECT_GT(conta("select count(*) from estoque where filial = ? and disp < 50", {f_}), 0);
#endif
}

NVX_INSTANTIATE_DB_TEST(BalancoPostosTest);

} // namespace
