/*
 * Checks the audit that compares a customer's cash book with the open receivables, first through
 * the function and then through the screen and its report. The fixture inserts cash-book and
 * receivable rows, the audit writes the customers that disagree into sdcli under a workstation
 * code, and the tests read that table back. The first test adds rows step by step and audits
 * again, so its later figures depend on the earlier ones.
 */
#include "cash/auditoriasaldo.h"
#include "cash/registrocaixa.h"
#include "cash/tests/caixateste.h"
#include "cash/tfrmaudsdcli.h"
#include "cash/tfrmraudsdcli.h"
#include "core/forms/telas.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/principal.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/scriptedui.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace nvx::cash;

// Customers whose cash book and open receivables agree or not.
class AuditoriaSaldoTest : public teste::CaixaTest {
protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C1', 'C', 'ANA'), ('C2', 'C', 'BIA'),"
                            " ('C3', 'C', 'CAIO'), ('C4', 'C', 'DANI')"));
    }
    // The row is dated by counting back from today, which lets a test put it before or after the
    // start of the audited period.
    void caixa(const char* cliforn, const char* dc, double valor, int diasAtras = 0, const char* filial = "001")
    {
        exec(QStringLiteral("insert into caixa (cliforn, dc, fpg, valor, data, filial) values (?, ?, 'R$', ?, ?, ?)"),
             {QString::fromLatin1(cliforn), QString::fromLatin1(dc), valor, hoje().addDays(-diasAtras),
              QString::fromLatin1(filial)});
    }
    // By default nominal stays null, as in an ordinary receivable; passing true marks the row as
    // nominal.
    void receber(const char* cliforn, double valor, const char* fpg = "BR", const QVariant& nominal = {},
                 const char* filial = "001")
    {
        exec(QStringLiteral("insert into movfin (cliforn, tipo, baixa, fpg, vlvencto, nominal, filial, dc) values"
                            " (?, 'C', 'N', ?, ?, ?, ?, 'C')"),
             {QString::fromLatin1(cliforn), QString::fromLatin1(fpg), valor, nominal, QString::fromLatin1(filial)});
    }
    QStringList listados(const char* estacao = "E1")
    {
        QStringList r;
        nvx::db::Query q(&conn());
        // The difference is receivables minus the cash-book balance, so it is negative when the
        // cash book shows more owed than the receivables do.
        q.setSql(QStringLiteral("select cliforn, sdfin - (deb - cred) as dif from sdcli where estacao=:e order by cliforn"));
        q.setParam(QStringLiteral("e"), QString::fromLatin1(estacao));
        q.open();
        for (; !q.eof(); q.next())
            r << q[QStringLiteral("CLIFORN")].asString().trimmed() + QLatin1Char('=')
                    + QString::number(q[QStringLiteral("DIF")].asFloat(), 'f', 2);
        return r;
    }
};

TEST_P(AuditoriaSaldoTest, OnlyCustomersWhoseBalancesDisagreeByMoreThanACentAreListed)
{
    // 1.000 - 400 against 600,005: agrees; against 600,02: listed with 0,02.
    caixa("C1", "D", 1000);
    // Cash book 1000 - 400 = 600 against 600.005 leaves half a cent, below the limit.
    caixa("C1", "C", 400);
    receber("C1", 600.005);
    caixa("C2", "D", 1000);
    // Dated 500 days back, before the 365-day start. If it were ignored, the difference would be
    // 600.02 - 1000 = -399.98 instead of 0.02.
    caixa("C2", "C", 400, 500); // an old credit still counts
    receber("C2", 600.02);
    // Only old debits: out of the run.
    caixa("C3", "D", 50, 400);
    // Cheques and nominal rows are not open receivables.
    caixa("C4", "D", 100);
    // Neither of these two rows is taken, so the customer compares 0 with a cash book of 100 and
    // is listed with -100.00.
    receber("C4", 100, "CH");
    receber("C4", 100, "BR", true);
    std::vector<std::pair<int, int>> passos;
    const QDate inicio = hoje().addDays(-365);
    // The progress callback is optional: this call collects its steps, and the later ones leave it
    // out.
    EXPECT_EQ(AuditaSaldosClientes(conn(), QStringLiteral("E1"), QString(), inicio,
                                   [&](int f, int t) { passos.emplace_back(f, t); }),
              2);
    EXPECT_EQ(listados(), (QStringList{QStringLiteral("C2=0.02"), QStringLiteral("C4=-100.00")}));
    // The last step has both numbers equal, so a progress bar ends full.
    EXPECT_EQ(passos.back(), std::make_pair(2, 2));
    // Twice the same; another workstation's rows are its own.
    AuditaSaldosClientes(conn(), QStringLiteral("E1"), QString(), inicio);
    // Branch 002 has no rows yet, so this run lists nobody, and it must not clear what E1 stored.
    EXPECT_EQ(AuditaSaldosClientes(conn(), QStringLiteral("E2"), QStringLiteral("002"), inicio), 0);
    EXPECT_EQ(listados(), (QStringList{QStringLiteral("C2=0.02"), QStringLiteral("C4=-100.00")}));
    // A branch limits the customers and their sums.
    caixa("C1", "D", 30, 0, "002");
    // Within branch 002 the cash book and the receivable are both 30, so C1 agrees there whatever
    // its rows in 001 say.
    receber("C1", 30, "BR", {}, "002");
    EXPECT_EQ(AuditaSaldosClientes(conn(), QStringLiteral("E2"), QStringLiteral("002"), inicio), 0);
    // The cash book of 002 rises to 35 against 30 receivable, hence the -5.00 below.
    caixa("C1", "D", 5, 0, "002");
    EXPECT_EQ(AuditaSaldosClientes(conn(), QStringLiteral("E2"), QStringLiteral("002"), inicio), 1);
    EXPECT_EQ(listados("E2"), QStringList{QStringLiteral("C1=-5.00")});
    EXPECT_EQ(listados().size(), 2);
}

// The screen from the main window's command: "&Novo Rel" tells when nothing
// disagrees, then fills this workstation's rows, which the report lists.
TEST_P(AuditoriaSaldoTest, TheScreenRunsTheAuditAndTheReportListsIt)
{
    nvx::testing::ScopedUi ui;
    // Has to come before abreTela, which finds the screen by its registered name.
    registraTelas();
    caixa("C1", "D", 10);
    receber("C1", 10);
    // Queued here and run when abreTela shows the screen, so the rows for C2 are inserted while
    // the screen is open.
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmAudSdCli&>(d);
        f.FormShow();
        f.BtnNovoRel->click();
        // C1 owes 10 in both places, so the first run finds nothing to list.
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não foram encontradas diferenças de saldo"));
        caixa("C2", "D", 1000);
        receber("C2", 999.5);
        f.BtnNovoRel->click();
        return -1;
    });
    nvx::core::abreTela({QStringLiteral("TFrmAudSdCli"), {}}, QStringLiteral("MnuAudSdCliClick"));
    nvx::core::limpaTelas();
    nvx::db::Query q(&conn());
    q.setSql(QStringLiteral("select * from sdcli where estacao=:e order by nome"));
    // The screen stores its rows under this machine's own code, so the query asks for the same
    // one.
    q.setParam(QStringLiteral("e"), nvx::core::textoNrHD(nvx::core::principal().NrHDLocal));
    q.open();
    TFrmRAudSdCli r(q);
    const QString pdf = dir_.filePath(QStringLiteral("audsdcli.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    const QString t = nvx::report::testing::simplified(nvx::report::testing::pdfPages(pdf).join(QString()));
    // For C2 the line reads 999,50 - 1.000,00 = -0,50. C1 agrees and is not printed, which leaves
    // a quantity of 1.
    nvx::report::testing::expectInOrder(
        t, {QStringLiteral("Auditoria de Saldo por Cliente"), QStringLiteral("Código Nome Saldo Fin Saldo Cx Diferença"),
            QStringLiteral("C2 BIA 999,50 1.000,00 -0,50"), QStringLiteral("Quantidade de clientes: 1")});
}

// A TEST_P body runs only through an instantiation, so the fixture needs this line for its tests
// to be executed.
NVX_INSTANTIATE_DB_TEST(AuditoriaSaldoTest);

} // namespace
