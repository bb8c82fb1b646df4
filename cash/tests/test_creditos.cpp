/*
 * Tests the life of a customer credit: added by hand, committed to an instalment, split, released,
 * written off, and listed on screen and paper. Most tests call the service functions and read the
 * tables back; the last one drives the screens through scripted dialogs. A commitment carries the
 * values read earlier, so the tests can change rows in between and expect a refusal. Refusals are
 * checked by their text, often along with a snapshot showing that nothing was written.
 */
#include "cash/creditoscliente.h"
#include "cash/fechamentocaixa.h"
#include "cash/registrocaixa.h"
#include "cash/tests/caixateste.h"
#include "cash/tfrmcredcl.h"
#include "cash/tfrmcredcl2.h"
#include "cash/tfrmcredcl3.h"
#include "cash/tfrmrcredcl.h"
#include "cash/tfrmrcredcl2.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>

namespace {

using namespace nvx::cash;
using nvx::Currency;
using nvx::core::DM;
using nvx::testing::ScopedUi;

// Turns the plain numbers of the tests into the money type the service functions take.
Currency r$(double v)
{
    return Currency::fromDouble(v);
}

// A customer's credits (a return's, a manual one) and open receivable instalments;
// MARIA holds the finance right.
class CreditosTest : public teste::CaixaTest {
protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        exec(QStringLiteral("insert into us (nome, filial, fin) values ('MARIA', '001', ?)"), {true});
        // Sets the right that is already stored, for the sake of the reopening: the shared user
        // dataset was opened before this row existed.
        direitoFin(true);
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', 'ANA LIMA'),"
                            " ('001', 'X', 'LOJA CENTRO')"));
    }
    // Changes every user row and reopens the shared dataset, so that the table and the loaded row
    // both show the new right.
    void direitoFin(bool tem)
    {
        exec(QStringLiteral("update us set fin=?"), {tem});
        DM->US.close();
        DM->US.open();
    }
    // The caller picks the number, so tests can refer to credits by constants. An nped of 0 is
    // stored as null, which makes a manual credit; a positive one makes the credit of a return,
    // which the screen and the service refuse to change.
    int credito(int nreg, int nped, double valor, const char* descricao = "CRED", double vlbaixa = 0, int nregfin = 0,
                const char* baixa = "N")
    {
        exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, dtped, filial, vlnf, credito, vlbaixa, descricao,"
                            " usuario, baixa, nregfin) values (?, 'C00001', ?, ?, '001', ?, ?, ?, ?, 'MARIA', ?, ?)"),
             {nreg, nped > 0 ? QVariant(nped) : QVariant(), hoje(), valor, valor, vlbaixa, QString::fromUtf8(descricao),
              QString::fromLatin1(baixa), nregfin});
        return nreg;
    }
    // The amount to pay starts as the value less the discount: parcela(100, 40) leaves 60 to pay
    // and parcela(100, 100) leaves 0. An instalment whose discount equals its value is what the
    // write-off tests call covered.
    int parcela(double vlvencto, double vldesc = 0, const char* baixa = "N")
    {
        exec(QStringLiteral("insert into movfin (dc, tipo, baixa, fpg, cliforn, filial, dtvencto, vlvencto, vldesc,"
                            " vlacresc, vlpgto, descricao, nf) values ('C', 'C', ?, 'BR', 'C00001', '001', ?, ?, ?, 0, ?,"
                            " 'PARCELA', 55)"),
             {QString::fromLatin1(baixa), hoje(), vlvencto, vldesc, vlvencto - vldesc});
        // The database numbers the row, so the highest number is taken as the one just inserted.
        return scalar(QStringLiteral("select max(nreg) from movfin")).toInt();
    }
    // Takes the picture a workstation would have on its screen before committing. The values are
    // read when this is called, so any later change to the credit or the instalment makes the
    // result stale, which the refusal tests rely on.
    Empenho empenho(int nreg, int nregfin, double utilizado)
    {
        Empenho e;
        e.nregCredito = nreg;
        e.credito = valor("select credito from credcl where nreg=?", nreg);
        e.vlbaixa = valor("select vlbaixa from credcl where nreg=?", nreg);
        e.nregFin = nregfin;
        e.vldesc = valor("select vldesc from movfin where nreg=?", nregfin);
        e.vlvencto = valor("select vlvencto from movfin where nreg=?", nregfin);
        e.descricaoFin = QStringLiteral("PARCELA");
        // The amount already used, as read, goes in beside the new one: moving a credit from 30 to
        // 0 passes anterior 30 and utilizado 0.
        e.anterior = e.vlbaixa;
        e.utilizado = r$(utilizado);
        return e;
    }
    Currency valor(const char* sql, int nreg) { return r$(scalar(QString::fromLatin1(sql), {nreg}).toDouble()); }
    // Every row these steps touch, summed.
    QString retrato()
    {
        // Replaces the fixture's own retrato inside these tests. It adds up amounts as well as
        // counting rows, so a changed credit, discount or instalment link shows even when no row
        // was added.
        QStringList r;
        for (const char* sql :
             {"select count(*) from credcl", "select sum(credito) from credcl", "select sum(vlbaixa) from credcl",
              "select count(*) from credcl where baixa='S'", "select sum(nregfin) from credcl",
              "select sum(vldesc) from movfin", "select count(*) from movfin where baixa='S'",
              "select count(*) from caixa", "select count(*) from logus"})
            r << QString::number(scalar(QString::fromLatin1(sql)).toDouble(), 'f', 2);
        return r.join(QLatin1Char('/'));
    }
    // Runs a step and answers its refusal text, or an empty string when it went through. Only
    // RecusaCaixa is caught; a database error passes on and fails the test instead of looking like
    // a refusal.
    QString recusa(const std::function<void()>& passo)
    {
        try {
            passo();
        } catch (const RecusaCaixa& r) {
            return QString::fromUtf8(r.what());
        }
        return {};
    }
    // Counts the log rows of one operation code, to show that a step was logged as many times as
    // it was carried out.
    int logs(const char* op) { return conta(QStringLiteral("select count(*) from logus where op=?"), {QString::fromLatin1(op)}); }
    ScopedUi ui_;
};

// 30 of a 100 credit: the row keeps 30 committed and a 70 "SALDO - " row opens; that
// row committed again keeps one prefix; 0 releases the instalment and the credit.
TEST_P(CreditosTest, CommittingSplitsTheCreditAndZeroReleasesIt)
{
    const int k = credito(1, 0, 100);
    const int p1 = parcela(100), p2 = parcela(50);
    // The answer is the number of the new row that takes the unused 70. The instalment falls from
    // 100 to 70 to pay, as the committed 30 becomes its discount.
    const int resto = EmpenhaCredito(conn(), empenho(k, p1, 30));
    ASSERT_GT(resto, k);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select credito from credcl where nreg=?"), {k}).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlbaixa from credcl where nreg=?"), {k}).toDouble(), 30.0);
    EXPECT_EQ(scalar(QStringLiteral("select nregfin from credcl where nreg=?"), {k}).toInt(), p1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlpgto from movfin where nreg=?"), {p1}).toDouble(), 70.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select credito from credcl where nreg=?"), {resto}).toDouble(), 70.0);
    EXPECT_EQ(scalar(QStringLiteral("select descricao from credcl where nreg=?"), {resto}).toString(),
              QStringLiteral("SALDO - CRED"));
    // Taking 20 from the 70 leaves a third row of 50. Its source already begins with "SALDO - ",
    // and the prefix must not be doubled.
    const int resto2 = EmpenhaCredito(conn(), empenho(resto, p2, 20));
    EXPECT_EQ(scalar(QStringLiteral("select descricao from credcl where nreg=?"), {resto2}).toString(),
              QStringLiteral("SALDO - CRED"));
    // Splitting neither creates nor loses money: 30 + 20 + 50 is still the original 100.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(credito) from credcl")).toDouble(), 100.0);
    // Zero opens no new row, so the answer is 0. The link and the amount used are cleared, and the
    // instalment is back to 100 to pay.
    EXPECT_EQ(EmpenhaCredito(conn(), empenho(k, p1, 0)), 0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vldesc from movfin where nreg=?"), {p1}).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlpgto from movfin where nreg=?"), {p1}).toDouble(), 100.0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where nreg=? and vlbaixa=0 and nregfin=0"), {k}), 1);
    // Two commitments and one release: the release is logged under the same code.
    EXPECT_EQ(logs("EmpCredCL"), 3);
}

// What was read changed meanwhile (the instalment's discount, the credit's use), an
// amount beyond the credit or the instalment, or no right: nothing written.
TEST_P(CreditosTest, ACommitmentOverChangedRowsOrBeyondItsLimitsWritesNothing)
{
    // A credit larger than the instalment lets the two limits be tested apart: 80.01 fits the
    // credit but not the instalment. 100.01 exceeds both, and the message expected for it shows
    // that the credit is checked first.
    const int k = credito(1, 0, 100);
    const int p = parcela(80);
    // A case either changes the database behind the commitment's back or alters the commitment
    // itself, which is why the function gets the commitment by reference.
    struct Caso {
        const char* nome;
        std::function<void(Empenho&)> muda;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"discount", [&](Empenho&) { exec(QStringLiteral("update movfin set vldesc=5")); },
         "O crédito ou o lançamento foi alterado em outra estação. Refaça a operação."},
        {"credit", [&](Empenho&) { exec(QStringLiteral("update credcl set vlbaixa=10")); },
         "O crédito ou o lançamento foi alterado em outra estação. Refaça a operação."},
        {"above credit", [](Empenho& e) { e.utilizado = r$(100.01); },
         "O Crédito utilizado não pode ser maior que o Crédito Disponível"},
        {"above payment", [](Empenho& e) { e.utilizado = r$(80.01); },
         "O Crédito utilizado não pode ser maior que o valor do Pagamento"},
        {"right", [&](Empenho&) { direitoFin(false); }, "Usuário sem permissão para esta rotina."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Read before the change is applied. In the other order the commitment would already hold
        // the new values and nothing would look stale.
        Empenho e = empenho(k, p, 30);
        c.muda(e);
        // Taken after the case's own change, so the comparison shows only what the refused call
        // wrote.
        const QString antes = retrato();
        EXPECT_EQ(recusa([&] { EmpenhaCredito(conn(), e); }), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(retrato(), antes);
        // Puts back everything a case may have changed, so the next one starts from the same rows.
        exec(QStringLiteral("update movfin set vldesc=0"));
        exec(QStringLiteral("update credcl set vlbaixa=0"));
        direitoFin(true);
    }
}

// Two workstations committing one credit read at the same moment: one commitment,
// the other told, the credit split once.
TEST_P(CreditosTest, TwoWorkstationsCommitOneCreditOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine holds the whole database for one writer";
    const int k = credito(1, 0, 100);
    const int p1 = parcela(100), p2 = parcela(100);
    // Both commitments are read before either runs, so both believe that the full 100 is free.
    const Empenho e1 = empenho(k, p1, 30), e2 = empenho(k, p2, 40);
    // Each station works on a connection of its own, as two real workstations would, and its error
    // text, if it has one, comes back in the list.
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int estacao) {
        EmpenhaCredito(c, estacao == 0 ? e1 : e2);
    });
    EXPECT_EQ(int(std::count(erros.begin(), erros.end(),
                             QStringLiteral("O crédito ou o lançamento foi alterado em outra estação. Refaça a operação.")
                                 .toStdString())),
              1);
    // The credit and one remainder. Had both commitments gone through, there would be more rows
    // than these two.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl")), 2);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(credito) from credcl")).toDouble(), 100.0);
    // Either station may win, so no fixed amount is expected: the discount given must equal what
    // the credit says was used, 30 or 40.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(vldesc) from movfin")).toDouble(),
                     scalar(QStringLiteral("select vlbaixa from credcl where nreg=?"), {k}).toDouble());
}

// An instalment covered whole is written off with a "CL" cash-book row per credit;
// one still to pay stays; a failure at the cash book keeps the instalment open.
TEST_P(CreditosTest, BxZeradoWritesOffCoveredInstalmentsWhole)
{
    // The first instalment has nothing left to pay, its 100 covered by credits of 60 and 40. The
    // second still has 60 to pay after its credit of 40.
    const int coberta = parcela(100, 100);
    const int aPagar = parcela(100, 40);
    credito(1, 0, 60, "CRED A", 60, coberta);
    credito(2, 0, 40, "CRED B", 40, coberta);
    credito(3, 0, 40, "CRED C", 40, aPagar);
    // The second credit's cash-book row refused: the first one's and the instalment's undone.
    exec(QStringLiteral("insert into caixa (descricao, valor) values ('CRED B', 0)"));
    // The unique index makes the cash-book row for "CRED B" collide with the one just inserted, a
    // failure that comes midway through the write-off.
    exec(QStringLiteral("create unique index caixa_teste on caixa (descricao)"));
    const QString antes = retrato();
    EXPECT_THROW(BaixaCreditosZerados(conn(), {1, 2, 3}), std::exception);
    // Credits written off, instalments written off and cash-book rows are all in the snapshot, so
    // an equal one proves that the first credit was rolled back too.
    EXPECT_EQ(retrato(), antes);
    exec(QStringLiteral("drop index caixa_teste"));
    // Removes the planted row, so that the cash book holds nothing but what the write-off adds.
    exec(QStringLiteral("delete from caixa"));
    // The answer counts credits, not instalments: two credits for the one covered instalment.
    EXPECT_EQ(BaixaCreditosZerados(conn(), {1, 2, 3}), 2);
    EXPECT_EQ(scalar(QStringLiteral("select baixa from movfin where nreg=?"), {coberta}).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select baixa from movfin where nreg=?"), {aPagar}).toString(), QStringLiteral("N"));
    // Follows nregcx from the credit to its cash-book row and compares the amounts with half a
    // cent of tolerance, since they may be stored as floating point.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl k join caixa c on c.nreg=k.nregcx where k.baixa='S'"
                                   " and c.fpg='CL' and c.dc='C' and abs(c.valor-k.vlbaixa)<0.005")),
              2);
    EXPECT_EQ(logs("BxCredCL"), 2);
    // Running it again finds nothing to do: the covered credits are already closed, and the third
    // one's instalment still has money to pay.
    EXPECT_EQ(BaixaCreditosZerados(conn(), {1, 2, 3}), 0);
    // The instalment received elsewhere: its credit is closed on showing, without a cash-book row.
    exec(QStringLiteral("update movfin set baixa='S' where nreg=?"), {aPagar});
    // Counted before the call, because closing a credit whose instalment was received elsewhere
    // must not enter the money a second time.
    const int caixas = conta(QStringLiteral("select count(*) from caixa"));
    EXPECT_EQ(FechaCreditosRecebidos(conn()), 1);
    EXPECT_EQ(scalar(QStringLiteral("select baixa from credcl where nreg=3")).toString(), QStringLiteral("S"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), caixas);
}

// A manual credit added with the next number and its log, its value changed while
// nothing of it is committed, deleted while open; a return's credit and a committed
// one are refused.
TEST_P(CreditosTest, ManualCreditsAreAddedChangedAndDeletedUnderTheirRules)
{
    // Number 40 is taken on purpose, so that the next manual credit must be numbered above it. The
    // operation number 900 makes this one a return's credit.
    credito(40, 900, 50, "DEVOLUCAO");
    DadosCredito d{QStringLiteral("C00001"), QStringLiteral("001"), QStringLiteral("bonus"), QString(), hoje(), r$(25)};
    const int k = IncluiCreditoManual(conn(), d);
    EXPECT_GT(k, 40);
    // The description was typed in lower case and is stored in capitals. The value fills both vlnf
    // and credito, and the user is the one logged in.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where nreg=? and credito=25 and vlnf=25 and baixa='N'"
                                   " and descricao='BONUS' and usuario='MARIA'"),
                    {k}),
              1);
    d.valor = r$(35);
    AlteraCreditoManual(conn(), k, d);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select credito from credcl where nreg=?"), {k}).toDouble(), 35.0);
    EXPECT_EQ(recusa([&] { AlteraCreditoManual(conn(), 40, d); }), QStringLiteral("Só é possível alterar crédito manual"));
    // Deleting a return's credit through the service is answered with the message about changed
    // rows; the clearer wording about manual credits is tested on the screen below.
    EXPECT_EQ(recusa([&] { ExcluiCreditoManual(conn(), 40); }),
              QStringLiteral("O crédito ou o lançamento foi alterado em outra estação. Refaça a operação."));
    // An empty description stands for the group of required fields, which share one message. It is
    // filled in again afterwards, as the same data serves the later steps.
    d.descricao.clear();
    EXPECT_EQ(recusa([&] { IncluiCreditoManual(conn(), d); }),
              QStringLiteral("Os campos Cliente, Filial, Descrição, Data e Valor são obrigatórios"));
    d.descricao = QStringLiteral("BONUS");
    // Committed: its value stays and it is not deleted.
    const int p = parcela(100);
    // The whole 35 is committed, so the credit is no longer open and both changing and deleting it
    // must be refused.
    EmpenhaCredito(conn(), empenho(k, p, 35));
    d.valor = r$(45);
    EXPECT_EQ(recusa([&] { AlteraCreditoManual(conn(), k, d); }), QStringLiteral("Só é possível alterar crédito em aberto"));
    EXPECT_NE(recusa([&] { ExcluiCreditoManual(conn(), k); }), QString());
    // Releasing the commitment makes the credit open again, and the deletion refused above now
    // goes through.
    EmpenhaCredito(conn(), empenho(k, p, 0));
    ExcluiCreditoManual(conn(), k);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where nreg=?"), {k}), 0);
    // One log for the addition, one for the change and one for the deletion: the refused attempts
    // added none.
    EXPECT_EQ(logs("IncCredCL") + logs("AltCredCL") + logs("ExcCredCL"), 3);
    // Without the right, neither adding nor writing off is accepted. The snapshot is taken after
    // the right is removed.
    direitoFin(false);
    const QString antes = retrato();
    EXPECT_EQ(recusa([&] { IncluiCreditoManual(conn(), d); }), QStringLiteral("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(recusa([&] { BaixaCreditosZerados(conn(), {40}); }), QStringLiteral("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(retrato(), antes);
}

// The screen from the main window's command: open credits of the period listed, a
// return's credit untouchable, every credit with "Mostrar créditos baixados" and no
// criterion, a credit committed through the dialog, and the reports read back.
TEST_P(CreditosTest, TheScreenListsCommitsAndReports)
{
    // Four credits, each for one rule of the screen: a return's, an open manual one, one already
    // written off, and an old one of branch 002.
    credito(1, 900, 50, "DEVOLUCAO");
    credito(2, 0, 100, "MANUAL");
    credito(3, 0, 10, "ANTIGO", 10, 0, "S");
    exec(QStringLiteral("insert into credcl (nreg, cliforn, dtped, filial, vlnf, credito, vlbaixa, baixa) values"
                        " (4, 'C00001', ?, '002', 5, 5, 0, 'N')"),
         {hoje().addDays(-400)});
    const int p = parcela(100);
    registraTelas();
    ASSERT_TRUE(nvx::core::telaRegistrada(QStringLiteral("TFrmCredCL")));
    // This function is queued now and runs inside abreTela further down, so the credits and the
    // instalment exist before the screen first lists them.
    ui_.onModal([&](QDialog& dlg) {
        auto& f = static_cast<TFrmCredCL&>(dlg);
        f.FormShow();
        // Credits 1 and 2. The third is written off, and the fourth is 400 days old and belongs to
        // another branch.
        EXPECT_EQ(f.CredCL.recordCount(), 2);
        f.CredCL.locate(QStringLiteral("NREG"), 1);
        f.BtnAlterar->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Só é possível alterar crédito manual"));
        f.BtnExcluir->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Só é possível excluir crédito manual"));
        f.BtnRelCli->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Filtre um cliente para continuar"));
        // 30 of the manual credit to the open instalment.
        f.CredCL.locate(QStringLiteral("NREG"), 2);
        // Queued before the click on BtnMovFin that opens the dialog, since that click does not
        // return until the dialog is closed.
        ui_.onModal([&](QDialog& d2) {
            auto& c = static_cast<TFrmCredCL2&>(d2);
            // Confirming stays disabled until a double click picks the instalment that the amount
            // goes to.
            EXPECT_FALSE(c.BtnOK->isEnabled());
            c.DBGrid1DblClick();
            // More than the 100 available: the dialog tells and stays open, so the amount can be
            // corrected in the same session.
            c.CredUtil->setText(QStringLiteral("120,00"));
            c.BtnOK->click();
            EXPECT_EQ(ui_.lastText(), QStringLiteral("O Crédito utilizado não pode ser maior que o Crédito Disponível"));
            c.CredUtil->setText(QStringLiteral("30,00"));
            c.BtnOK->click();
            // The rest is offered the instalments again.
            EXPECT_EQ(c.LblCredito->text(), QStringLiteral("70,00"));
            return -1;
        });
        f.BtnMovFin->click();
        // Back on the list, the labels beside the credit show the instalment it was tied to, with
        // the 30 as its discount.
        EXPECT_EQ(f.Parcela.Desconto->text(), QStringLiteral("30,00"));
        f.MostrarTodos->setChecked(true);
        // Dates and branch are cleared as well, because written-off credits alone would still
        // leave out the old one of branch 002.
        f.EdtInicio->clear();
        f.EdtFim->clear();
        f.DBFilial->clear();
        f.BtnFiltrar->click();
        // The four credits inserted at the start plus the remainder of 70 from the split.
        EXPECT_EQ(f.CredCL.recordCount(), 5);
        f.CredCL.locate(QStringLiteral("NREG"), 3);
        f.BtnMovFin->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Créditos baixados não podem ser alterados"));
        // A manual credit whose cash-book row another credit still uses, then one deleted.
        credito(50, 0, 8, "PARTE", 8);
        // Two credits pointing at the same cash-book row are what the screen reports as a split
        // credit, so credit 4 cannot be deleted while credit 50 shares the number.
        exec(QStringLiteral("update credcl set nregcx=77 where nreg in (4, 50)"));
        f.BtnFiltrar->click();
        f.CredCL.locate(QStringLiteral("NREG"), 4);
        f.BtnExcluir->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Atenção: Crédito Desdobrado!\nZere todos os créditos na Movimentação "
                                                 "Financeira para fazer a exclusão"));
        exec(QStringLiteral("update credcl set nregcx=null where nreg=4"));
        // The open list still holds the old value, so it is read again before the deletion is
        // tried once more.
        f.BtnFiltrar->click();
        f.CredCL.locate(QStringLiteral("NREG"), 4);
        // The answer is queued before the click, ready for the confirmation that the deletion asks
        // for.
        ui_.answer(nvx::ui::Yes);
        f.BtnExcluir->click();
        EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where nreg=4")), 0);
        return -1;
    });
    nvx::core::abreTela({QStringLiteral("TFrmCredCL"), {}}, QStringLiteral("MnuCredCLClick"));
    nvx::core::limpaTelas();
    // The 30 committed in the dialog reached the table: 100 - 30 = 70.
    EXPECT_EQ(scalar(QStringLiteral("select vlpgto from movfin where nreg=?"), {p}).toDouble(), 70.0);

    nvx::db::Query lista(&conn());
    lista.setSql(QStringLiteral("select * from credcl order by nreg"));
    lista.open();
    TFrmRCredCL rl(lista);
    const QString pdf = dir_.filePath(QStringLiteral("credcl.pdf"));
    ASSERT_TRUE(rl.QR.exportPdf(pdf));
    namespace rt = nvx::report::testing;
    // Five rows remain after the deletion: 50, 30, 10, 70 and 8, which add up to 168. Of these,
    // 30, 10 and 8 are used, which gives 48.
    rt::expectInOrder(rt::simplified(rt::pdfPages(pdf).join(QString())),
                      {QStringLiteral("Créditos de Clientes"), QStringLiteral("Valor Baixa Bx"),
                       QStringLiteral("MANUAL MARIA 30,00 30,00 N"), QStringLiteral("Quantidade: 5"),
                       QStringLiteral("Totais: 168,00 48,00")});
    nvx::db::Query rel(&conn());
    rel.setSql(SqlRelatorioCliente());
    rel.setParam(QStringLiteral("cliforn"), QStringLiteral("C00001"));
    rel.open();
    TFrmRCredCL2 r2(rel, QStringLiteral("Crédito de Clientes: C00001 - ANA LIMA"));
    // The return's single unused credit prints its header only.
    EXPECT_TRUE(r2.Cobranca.contains(1));
    EXPECT_FALSE(r2.Cobranca.contains(2));
    // Writes over the file of the first report, so its text has to be read again after this
    // export.
    ASSERT_TRUE(r2.QR.exportPdf(pdf));
    const QString t = rt::simplified(rt::pdfPages(pdf).join(QString()));
    rt::expectInOrder(t, {QStringLiteral("Crédito de Clientes: C00001 - ANA LIMA"), QStringLiteral("Data/Pg"),
                          QStringLiteral("BR"), QStringLiteral("PARCELA"), QStringLiteral("Quantidade: 5")});
}

// Runs the tests above once for each database parameter; the concurrent one skips itself where the
// engine allows a single writer.
NVX_INSTANTIATE_DB_TEST(CreditosTest);

} // namespace
