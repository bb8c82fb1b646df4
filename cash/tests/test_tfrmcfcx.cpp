/*
 * Tests the cash closing screen and the cash reports built on the same form, from closing a
 * register to the receipt-printer layout. Mostly the form is created directly, given the preset of
 * a menu command and operated through its widgets without being shown. The fixture replaces the
 * form's static Apresenta hook, so each report ends up as text in relatorios in the order it was
 * presented; tests address reports by that position. Receipt output takes another way and is read
 * back with impresso(). Rows come from the base fixture's movfin and sgrsup helpers, and the
 * checks look at messages, reports and the stored closings.
 */
#include "cash/tests/caixateste.h"
#include "cash/fechamentocaixa.h"
#include "cash/registrocaixa.h"
#include "cash/tfrmcfcx.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmmodrel.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using nvx::u8;
using nvx::core::DM;
using nvx::core::principal;
using nvx::testing::ScopedUi;
using namespace nvx::cash;
namespace t = nvx::testing;

// Keeps two things outside the database in step with it: the open datasets of DM, which are
// reopened after a change, and the presentation hook, which is set and removed for each test.
class TelaCaixaTest : public teste::CaixaTest {
protected:
    // The base fixture has to come first, as it provides the database the inserts go to. MARIA and
    // JOAO both start without administrator rights, so a test that needs them must call
    // admin(true).
    void SetUp() override
    {
        CaixaTest::SetUp();
        exec(QStringLiteral("insert into us (nome, filial, admin) values ('MARIA', '001', ?), ('JOAO', '001', ?)"),
             {false, false});
        // The user dataset is already open at this point; reopening makes it read the rows just
        // inserted.
        DM->US.close();
        DM->US.open();
        nvx::posprinter::registraVisualizadorCupom();
        // Saves each report under the number of reports so far, rel0.pdf, rel1.pdf and so on, and
        // appends its text. A failed export ends only this lambda, so the list stays one short and
        // the size checks in the tests notice it.
        TFrmCFCx::Apresenta = [this](nvx::core::TFrmModRel& r) {
            const QString pdf = dir_.filePath(QStringLiteral("rel%1.pdf").arg(relatorios.size()));
            ASSERT_TRUE(r.QR.exportPdf(pdf));
            relatorios << t::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        };
    }
    void TearDown() override
    {
        // The hook is static and holds a pointer to this fixture, so it must be cleared before the
        // fixture is destroyed.
        TFrmCFCx::Apresenta = nullptr;
        CaixaTest::TearDown();
    }
    // Changes MARIA alone, and reopens the dataset so that code reading the right from there sees
    // the new value.
    void admin(bool sim) { exec(QStringLiteral("update us set admin = ? where nome = 'MARIA'"), {sim}); DM->US.close(); DM->US.open(); }
    // Replaces the whole configuration with one row for branch 001 whose width, in columns, is
    // stored as text. The query has to be set between close and open to take effect.
    void largura(int colunas)
    {
        exec(QStringLiteral("delete from cfg"));
        exec(QStringLiteral("insert into cfg (nrohd, filial, largura) values ('1', '001', ?)"), {QString::number(colunas)});
        DM->CFG.close();
        DM->CFG.setSql(QStringLiteral("select * from cfg"));
        DM->CFG.open();
    }
    // The screen as "Fechamento de Caixa" of the cash administration menu opens it.
    std::unique_ptr<TFrmCFCx> telaFechamento()
    {
        auto f = std::make_unique<TFrmCFCx>();
        f->AplicaPreset(nvx::core::presetDoComando(QStringLiteral("mnuFechaCaixaClick"), QStringLiteral("MnuFechaCaixa"), hoje()));
        // The date is written as text after the preset has been applied, so the test's day counts
        // whatever the preset put there.
        f->DtFecha->setText(hoje().toString(QStringLiteral("dd/MM/yyyy")));
        return f;
    }
    // Builds the same form as one of its reports; the command and the menu entry select the preset
    // that decides which one. The result is never shown, only clicked.
    std::unique_ptr<TFrmCFCx> telaRelatorio(const char* comando, const char* entrada)
    {
        auto f = std::make_unique<TFrmCFCx>();
        f->AplicaPreset(nvx::core::presetDoComando(QLatin1String(comando), QLatin1String(entrada), hoje()));
        f->EdData->setText(hoje().toString(QStringLiteral("dd/MM/yyyy")));
        return f;
    }
    // Puts in a day whose cash balance is 300,00 in sales plus 50,00 put in less 100,00 taken out,
    // which makes 250,00. The card sale of 80,00 and the used credit of -20,00 are not part of
    // that balance, so counting either by mistake changes the figure.
    void diaDoCaixa()
    {
        movfin("1", "R$", 300, hoje(), 10, "VENDA BALCAO");
        movfin("1", "CR", 80, hoje(), 11, "VENDA CARTAO");
        movfin("1", "CL", -20, hoje(), 12, "CREDITO USADO");
        sgrsup("G", "1", "R$", 100, hoje(), "DEPOSITO BANCO");
        sgrsup("P", "1", "R$", 50, hoje(), "TROCO");
    }
    // The tests use its size to prove that a refused action presented nothing, so it is never
    // cleared in between.
    QStringList relatorios;
};

// Filter, preview and generate from the register's own workstation; then load the
// pending closing, record it as closed; the statement's balance is the stored one.
TEST_P(TelaCaixaTest, ClosingARegisterFromTheScreen)
{
    diaDoCaixa();
    {
        auto f = telaFechamento();
        // Preview and save are released step by step: filtering enables the preview, and only a
        // preview enables saving.
        EXPECT_FALSE(f->BtnVis->isEnabled());
        t::click(*f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f->LblProcesso->text(), QStringLiteral("Novo Fechamento de Caixa"));
        // With no pending closing there is no number yet, and the field shows this word in its
        // place.
        EXPECT_EQ(f->NrFecha->text(), QStringLiteral("GERAR"));
        EXPECT_FALSE(f->BtnGravar->isEnabled());
        t::click(*f, QStringLiteral("BtnVis"));
        ASSERT_EQ(relatorios.size(), 1);
        EXPECT_TRUE(relatorios[0].contains(QStringLiteral("Novo Fechamento de Caixa - ") + f->DtFecha->text()));
        EXPECT_TRUE(relatorios[0].contains(QStringLiteral("Caixa 1 - Operador MARIA")));
        EXPECT_TRUE(relatorios[0].contains(QRegularExpression(QStringLiteral("Saldo:\\s+250,00"))));
        ScopedUi ui;
        // Declining must leave no row behind; the same click is then repeated with a yes, so the
        // answer is the only difference.
        ui.answer(nvx::ui::No);
        t::click(*f, QStringLiteral("BtnGravar"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrcx")), 0);
        ui.answer(nvx::ui::Yes);
        // Generating stores the closing as pending and presents it as a second report, now with
        // its number and the word Prévia.
        t::click(*f, QStringLiteral("BtnGravar"));
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Novo Fechamento de Caixa!"));
        EXPECT_EQ(ui.lastText(), u8("Você irá gerar um novo Fechamento de Caixa\re gravá-lo como PENDENTE. Continuar? "));
        ASSERT_EQ(relatorios.size(), 2);
        EXPECT_TRUE(relatorios[1].contains(u8("Prévia do Fechamento de Caixa #1")));
        EXPECT_TRUE(relatorios[1].contains(QRegularExpression(QStringLiteral("Saldo:\\s+250,00"))));
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select valor from ctrcx")).toDouble(), 250.0);
    }
    movfin("1", "R$", 1000, hoje(), 13);     // after the generation: the next closing's
    auto f = telaFechamento();
    // The same filter now finds pending closing 1 and loads it in place of starting a new one.
    t::click(*f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f->LblProcesso->text(), u8("Prévia Fechamento de Caixa"));
    EXPECT_EQ(f->NrFecha->text(), QStringLiteral("1"));
    // Register and date belong to the stored closing once it is loaded, so they can no longer be
    // edited.
    EXPECT_FALSE(f->CxFecha->isEnabled());
    EXPECT_FALSE(f->DtFecha->isEnabled());
    // The form is never shown, so isVisible() would be false for any widget. isVisibleTo asks
    // whether the button would appear if the form were shown.
    EXPECT_FALSE(f->BtnCancelar->isVisibleTo(f.get()));   // not an administrator
    // The closing was generated as MARIA. Changing the user before recording shows that the
    // checker is whoever is logged in at that moment.
    principal().vUsuario = QStringLiteral("JOAO");
    ScopedUi ui;
    // Makes the third report; saving makes the fourth, which is why the closed statement is looked
    // up at index 3.
    t::click(*f, QStringLiteral("BtnVis"));
    ui.answer(nvx::ui::Yes);
    t::click(*f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Fechamento de Caixa!"));
    EXPECT_EQ(scalar(QStringLiteral("select conferente from ctrcx where fechado = ?"), {true}).toString(), QStringLiteral("JOAO"));
    // The 1000,00 received after the generation must not enter: the stored value stays at 250,00,
    // where a new calculation over all rows would give 1250,00.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select valor from ctrcx")).toDouble(), 250.0);
    ASSERT_EQ(relatorios.size(), 4);
    EXPECT_TRUE(relatorios[3].contains(QStringLiteral("Fechamento de Caixa #1")));
    EXPECT_TRUE(relatorios[3].contains(QStringLiteral("Conferente JOAO")));
    EXPECT_TRUE(relatorios[3].contains(QRegularExpression(QStringLiteral("Saldo:\\s+250,00"))));

    // The closed closing offers no cancel; the next one is a new one.
    auto g = telaFechamento();
    // The rights change after the form was created but before the filter, so the missing cancel
    // button below is due to the closed state and not to a lack of rights.
    admin(true);
    principal().vUsuario = QStringLiteral("MARIA");
    t::click(*g, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(g->NrFecha->text(), QStringLiteral("GERAR"));
    // The closing just recorded appears as the previous one of the register, beginning with its
    // number.
    EXPECT_TRUE(g->CxAnterior->text().startsWith(QStringLiteral("1 - ")));
    EXPECT_FALSE(g->BtnCancelar->isVisibleTo(g.get()));
}

TEST_P(TelaCaixaTest, RefusalsOfTheClosingScreen)
{
    auto f = telaFechamento();
    ScopedUi ui;
    t::click(*f, QStringLiteral("BtnFiltrar"));
    // There are no rows at all yet, so the preview refuses and saving stays disabled.
    t::click(*f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.lastText(), u8(MsgSemMovimentoCaixa));
    EXPECT_FALSE(f->BtnGravar->isEnabled());
    // Another register may not be generated here.
    movfin("2", "R$", 10, hoje());
    auto g = telaFechamento();
    // The workstation belongs to register 1. Register 2 does have movement, so the refusal is
    // about the register and not about missing rows.
    g->CxFecha->setText(QStringLiteral("2"));
    t::click(*g, QStringLiteral("BtnFiltrar"));
    t::click(*g, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.lastText(), u8("Só é possível gerar um Fechamento a partir do próprio Caixa"));
    EXPECT_TRUE(relatorios.isEmpty());
    // Only digits in the register and closing fields; an unreadable date runs nothing.
    g->CxFecha->clear();
    // A disabled widget takes no keys, so the field is enabled here for the typing test.
    g->CxFecha->setEnabled(true);
    // Keys are sent one by one because QLineEdit::setText doesn't apply a validator; only typing
    // shows that the letter is dropped and the digit kept.
    t::pressKey(*g->CxFecha, Qt::Key_A);
    t::pressKey(*g->CxFecha, Qt::Key_3);
    EXPECT_EQ(g->CxFecha->text(), QStringLiteral("3"));
    auto r = telaRelatorio("mnuMovDClick", "mnuMovD");
    r->EdData->setText(QStringLiteral("31/02/2024"));
    t::click(*r, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.lastText(), u8("Data inválida"));
}

// An administrator cancels a pending closing; its rows go back to the next one.
TEST_P(TelaCaixaTest, CancellingThePendingClosing)
{
    diaDoCaixa();
    // Generates the closing directly, without the screen. The return value is the closing number,
    // 1 for the first of the register.
    ASSERT_EQ(GeraFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), hoje(), QStringLiteral("MARIA")), 1);
    // The right must be there before the filter runs, otherwise the cancel button wouldn't appear.
    admin(true);
    auto f = telaFechamento();
    t::click(*f, QStringLiteral("BtnFiltrar"));
    ASSERT_TRUE(f->BtnCancelar->isVisibleTo(f.get()));
    ScopedUi ui;
    ui.answer(nvx::ui::Yes);
    // Meanwhile the right was taken away: the routine reads it again.
    admin(false);
    // The button is still there from before, but the click must end in the refusal and leave the
    // pending closing in place.
    t::click(*f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(ui.lastText(), u8("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrcx")), 1);
    admin(true);
    ui.answer(nvx::ui::Yes);
    t::click(*f, QStringLiteral("BtnCancelar"));
    // The question comes before the result, so it is the last message but one.
    EXPECT_EQ(ui.messages()[ui.messages().size() - 2].text,
              u8("Você irá CANCELAR a Prévia 1 do Fechamento de Caixa. Continuar? "));
    EXPECT_EQ(ui.lastText(), u8(MsgPreviaCancelada));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrcx")), 0);
    // Removing the closing isn't enough: rows that kept their closing number would never be picked
    // up by the next one.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nfecha is not null")), 0);
}

// The statement of each layout in one document: the header, then the sections that
// have rows in their order, with their group footers and sums.
TEST_P(TelaCaixaTest, TheStatementOfEachLayout)
{
    diaDoCaixa();
    // Raises the cash sales to 325,50 and the balance to 275,50.
    movfin("1", "R$", 25.5, hoje(), 14, "RECEBIMENTO");
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('000123', 'C', 'Colegio Azul')"));
    // Orders 10 and 11 belong to branch 001 and make up 380,00 of billing. Order 50 has the same
    // register but belongs to branch 002, so its 999,00 would show a missing branch filter at
    // once.
    exec(QStringLiteral("insert into ctr (nped, dtped, op, caixa, tipo, filial, cliforn, vlped, nsite) values "
                        "(10, ?, '2', '1', 'C', '001', '000123', 300, null), (11, ?, '4', '1', 'C', '001', '000123', 80, 77), "
                        "(50, ?, '2', '1', 'C', '002', '000123', 999, null)"),
         {QDateTime(hoje(), QTime(10, 0)), QDateTime(hoje(), QTime(11, 0)), QDateTime(hoje(), QTime(12, 0))});
    movfin("1", "R$", 999, hoje(), 50, "OUTRA FILIAL", "002");
    auto f = telaRelatorio("mnuMovDClick", "mnuMovD");
    f->EdCaixa->setText(QStringLiteral("1"));
    t::click(*f, QStringLiteral("BtnVis"));
    // Index 1 is the summary. The same form is used for both layouts, so nothing but the layout
    // differs between them.
    f->rdgTipoRelatorio->setCurrentIndex(1);
    t::click(*f, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios.size(), 2);
    const QString dm = relatorios[0], rm = relatorios[1];
    EXPECT_TRUE(dm.contains(QStringLiteral("Movimento do Dia ") + f->EdData->text() + QStringLiteral(" - Detalhado")));
    EXPECT_TRUE(rm.contains(QStringLiteral(" - Resumido")));
    // Billing of the branch's operations only; entries are the balance.
    EXPECT_TRUE(dm.contains(QRegularExpression(QStringLiteral("Faturamento:\\s+380,00"))));
    // Entries are 300,00 + 25,50 + 50,00 - 100,00 = 275,50, without the card sale and the customer
    // credit.
    EXPECT_TRUE(dm.contains(QRegularExpression(QStringLiteral("Entradas:\\s+275,50"))));
    const QStringList ordem = {QStringLiteral("Venda a Vista/Recebimentos"), QStringLiteral("Vendas a Prazo"),
                               QStringLiteral("Suprimentos"), QStringLiteral("Sangrias"), QStringLiteral("Creditos a Clientes")};
    for (const QString* d : {&dm, &rm}) {
        int pos = 0;
        for (const QString& s : ordem) {
            // The search starts at the previous heading, so a heading that is missing or comes too
            // early gives -1. With pos = 0 the check is -1 > -1, which fails as it should.
            const int i = d->indexOf(s, pos);
            EXPECT_GT(i, pos - 1) << s.toStdString();
            pos = i;
        }
        EXPECT_TRUE(d->contains(QRegularExpression(QStringLiteral("Total em\\s+Dinheiro\\s+325,50"))));
        EXPECT_TRUE(d->contains(QRegularExpression(QStringLiteral("Total Vendas a Vista/Recebimentos:\\s+325,50"))));
        EXPECT_TRUE(d->contains(QRegularExpression(QStringLiteral("Total em\\s+Credito Cliente\\s+-20,00"))));
    }
    EXPECT_TRUE(dm.contains(QStringLiteral("VENDA BALCAO")));
    EXPECT_TRUE(dm.contains(QStringLiteral("Dt. Vencto.")));
    // The summary keeps the sums per payment form but not the single movements.
    EXPECT_FALSE(rm.contains(QStringLiteral("VENDA BALCAO")));
    EXPECT_FALSE(dm.contains(QStringLiteral("OUTRA FILIAL")));

    // The closing reprint, pending then closed.
    ASSERT_EQ(GeraFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), hoje(), QStringLiteral("MARIA")), 1);
    auto r = telaRelatorio("MnuFechamClick", "MnuFecham");
    ScopedUi ui;
    // A reprint needs the register first and then an existing closing number. Both refusals
    // present nothing, so the count below goes from 2 to 4 through the two successful clicks
    // alone.
    t::click(*r, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Digite o número do caixa"));
    r->EdCaixa->setText(QStringLiteral("1"));
    r->EdNFecha->setText(QStringLiteral("9"));
    t::click(*r, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.lastText(), u8(MsgFechamentoInexistente));
    r->EdNFecha->setText(QStringLiteral("1"));
    t::click(*r, QStringLiteral("BtnVis"));
    // The closing is confirmed behind the open screen. The next click must read its state again
    // and print it as closed, with its checker.
    ASSERT_TRUE(ConfirmaFechamento(conn(), QStringLiteral("001"), QStringLiteral("1"), 1, QStringLiteral("ANA")));
    r->rdgTipoRelatorio->setCurrentIndex(1);
    t::click(*r, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios.size(), 4);
    EXPECT_TRUE(relatorios[2].contains(u8("Prévia do Fechamento de Caixa #1")));
    EXPECT_TRUE(relatorios[2].contains(QRegularExpression(QStringLiteral("Saldo:\\s+275,50"))));
    EXPECT_TRUE(relatorios[2].contains(QStringLiteral("VENDA BALCAO")));
    EXPECT_TRUE(relatorios[3].contains(QStringLiteral("Fechamento de Caixa #1")));
    EXPECT_TRUE(relatorios[3].contains(QStringLiteral("Conferente ANA")));
    // The last reprint was made as a summary, so the single sale isn't in it.
    EXPECT_FALSE(relatorios[3].contains(QStringLiteral("VENDA BALCAO")));

    // The sales map: counter operation and web-shop order, the return named.
    auto m = telaRelatorio("MnuMapaVndClick", "MnuMapaVnd");
    t::click(*m, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios.size(), 5);
    const QString mv = relatorios[4];
    EXPECT_TRUE(mv.contains(QStringLiteral("Mapa de Vendas do Dia ") + m->EdData->text()));
    // Orders 10 and 11 are the two operations; order 50 of the other branch isn't counted, and its
    // 999,00 must not be printed.
    EXPECT_TRUE(mv.contains(QRegularExpression(QStringLiteral("Qtde Operações:\\s+2"))));
    EXPECT_TRUE(mv.contains(QStringLiteral("Venda")));
    EXPECT_TRUE(mv.contains(u8("Devolução")));
    EXPECT_TRUE(mv.contains(QRegularExpression(QStringLiteral("Total\\s+300,00"))));
    EXPECT_FALSE(mv.contains(QStringLiteral("999,00")));
}

// Customer credits alone are no movement of the day.
TEST_P(TelaCaixaTest, OnlyCustomerCreditsIsNoMovement)
{
    // There is one row, but of a form that doesn't count as movement, so the report has to be
    // refused just as on an empty day.
    movfin("1", "CL", -20, hoje(), 12);
    auto f = telaRelatorio("mnuMovDClick", "mnuMovD");
    ScopedUi ui;
    t::click(*f, QStringLiteral("BtnVis"));
    // Exactly one message: the refusal isn't followed by a second one or by a report.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Erro!"));
    EXPECT_EQ(ui.messages()[0].icon, nvx::ui::Icon::Error);
    EXPECT_EQ(ui.lastText(), u8("Não há movimento nas condições informadas. Verifique!"));
}

// The daily summary leaves out the receivable forms and the customer credits.
TEST_P(TelaCaixaTest, DailySummary)
{
    // Only the 100,00 of yesterday and the 30,00 of today count, which gives 130,00. With the
    // credit the total would be 110,00, and with the BR row 630,00. The 30,00 comes from register
    // 2, as no register is chosen.
    movfin("1", "R$", 100, hoje().addDays(-1));
    movfin("1", "BR", 500, hoje().addDays(-1));
    movfin("1", "CL", -20, hoje());
    movfin("2", "CH", 30, hoje());
    auto f = telaRelatorio("MnuResMovDiarioClick", "MnuResMovDiario");
    f->DtInicio->setText(hoje().addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
    f->DtFim->setText(hoje().toString(QStringLiteral("dd/MM/yyyy")));
    t::click(*f, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios.size(), 1);
    EXPECT_TRUE(relatorios[0].contains(u8("Resumo do Movimento Diário: ") + f->DtInicio->text() + QStringLiteral(" a ")));
    EXPECT_TRUE(relatorios[0].contains(QRegularExpression(QStringLiteral("Total:\\s+130,00"))));
    EXPECT_FALSE(relatorios[0].contains(QStringLiteral("500,00")));

    // From here on the print button sends text for the receipt printer rather than a document.
    principal().vModImp = QStringLiteral("Mini Impressora");
    largura(64);
    t::click(*f, QStringLiteral("BtnImp"));
    const QStringList linhas = impresso().split(QLatin1Char('\n'));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Data                 Vendas a Vista/Recebimentos")));
    // The date takes 8 characters, then 34 blanks and 6 for the amount, 48 in all. The total line
    // comes to the same width with 7 + 35 + 6, so the amounts line up although the paper has 64
    // columns.
    EXPECT_TRUE(linhas.contains(hoje().addDays(-1).toString(QStringLiteral("dd/MM/yy")) + QString(34, QLatin1Char(' ')) +
                                QStringLiteral("100,00")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Total: ") + QString(35, QLatin1Char(' ')) + QStringLiteral("130,00")));
}

// The receipt-printer statement at 64 columns is the classic layout; at 48 the
// description narrows and nothing is wider than the paper.
TEST_P(TelaCaixaTest, ReceiptPrinterStatementAt64And48Columns)
{
    // The totals print the form's name from this table, so a changed name shows up in the expected
    // lines.
    exec(QStringLiteral("update fpg set nome = 'Dinheiro10' where codigo = 'R$'"));
    diaDoCaixa();
    principal().vModImp = QStringLiteral("Mini Impressora");
    const QString dia = hoje().toString(QStringLiteral("dd/MM/yy"));
    // The beginning of the receipt, character by character, starting with an empty line. A
    // movement line has 45 characters up to the description's end, 8 for the date and 11 for the
    // value, exactly 64; the blanks in these strings are part of the check.
    const QStringList esperado64 = {
        QString(),
        QString(64, QLatin1Char('=')),
        QStringLiteral("                        LIVRARIA SAO JOAO                       "),
        QString(64, QLatin1Char('=')),
        QStringLiteral("            Movimento do Dia ") + hoje().toString(QStringLiteral("dd/MM/yyyy")) +
            QStringLiteral(" - Detalhado             "),
        QStringLiteral("                    Caixa 1 - Operador MARIA                    "),
        QString(),
        QStringLiteral("VENDA VISTA/RECEBIMENTOS"),
        QString(64, QLatin1Char('-')),
        QStringLiteral("Cx  Pedido  NF     Descricao                 DtVencto      Valor"),
        QString(64, QLatin1Char('-')),
        QStringLiteral("1   10      0      VENDA BALCAO              ") + dia + QStringLiteral("     300,00"),
        QStringLiteral("Total em Dinheiro10                                       300,00"),
        QString(64, QLatin1Char('-')),
        QStringLiteral("Total Vendas a Vista/Recebimentos:                        300,00"),
        QString(64, QLatin1Char('=')),
    };
    // The width is set before the form is created and the receipt built.
    largura(64);
    auto f = telaRelatorio("mnuMovDClick", "mnuMovD");
    f->EdCaixa->setText(QStringLiteral("1"));
    ScopedUi ui;
    ui.onModal([&](QDialog& d) {
        // The preview is a dialog with the receipt as plain text, so it can be split into lines
        // and compared.
        const QStringList linhas = t::child<QPlainTextEdit>(d, QStringLiteral("Cupom")).toPlainText().split(QLatin1Char('\n'));
        EXPECT_EQ(linhas.mid(0, esperado64.size()).join(QLatin1Char('\n')).toStdString(), esperado64.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(linhas.contains(QStringLiteral("Total Credito Cliente:                                    -20,00")));
        // The last line but one carries the closing figures. Billing is 0,00 because this test
        // inserts no orders, while entries are the 250,00 of the day. value() gives an empty
        // string if the text is too short, so the check fails without reading out of range.
        EXPECT_EQ(linhas.value(linhas.size() - 2),
                  QStringLiteral("Faturamento: 0,00                               Entradas: 250,00"));
        for (const QString& l : linhas)
            EXPECT_LE(l.size(), 64) << l.toStdString();
        return 0;
    });
    t::click(*f, QStringLiteral("BtnVis"));
    // Looking at the receipt must not send anything to the printer.
    EXPECT_TRUE(impresso().isEmpty());

    largura(48);
    auto g = telaRelatorio("mnuMovDClick", "mnuMovD");
    g->EdCaixa->setText(QStringLiteral("1"));
    t::click(*g, QStringLiteral("BtnImp"));
    const QString texto = impresso();
    // The 16 columns lost from 64 to 48 all come out of the description: VENDA BALCAO is cut to
    // its first 9 characters, VENDA BAL, while date and value keep their widths.
    EXPECT_TRUE(texto.contains(QStringLiteral("1   10      0      VENDA BAL ") + dia + QStringLiteral("     300,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cx  Descricao                              Valor")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1   DEPOSITO BANCO                        100,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total em Dinheiro10                       300,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total Sangrias:                           100,00")));
    for (const QString& l : texto.split(QLatin1Char('\n')))
        EXPECT_LE(l.size(), 48 + 20) << l.toStdString();   // printer tags may lead a line

    // Summary: the form's totals only.
    QFile::remove(saida_);
    g->rdgTipoRelatorio->setCurrentIndex(1);
    t::click(*g, QStringLiteral("BtnImp"));
    EXPECT_TRUE(impresso().contains(QStringLiteral("Dinheiro10                                300,00")));
    EXPECT_FALSE(impresso().contains(QStringLiteral("VENDA BAL")));

    // A printer that cannot be activated prints nothing.
    QFile::remove(saida_);
    // No printer can be activated under this name, so the print has to stop with the message
    // before any output is written.
    principal().vImpPed = QStringLiteral("NADA");
    t::click(*g, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique"));
    EXPECT_FALSE(QFile::exists(saida_));
}

// The event screen drives the screen without showing it: the day's movement of its
// register and event, printed.
TEST_P(TelaCaixaTest, TheEventScreenDrivesItWithoutShowingIt)
{
    registraTelas();
    movfin("9", "R$", 45, hoje(), 20, "VENDA EVENTO");
    // Tags every row that exists so far, which is the first one only. The second movement must be
    // inserted after this update, or it would belong to the event too and entries would be 78,00.
    exec(QStringLiteral("update movfin set cgr = 'EV0001'"));
    movfin("9", "R$", 33, hoje(), 21, "SEM EVENTO");
    // The adjustments fill in the layout, register, date and event, and the last one runs the
    // report. That call has to stay at the end, since the report depends on the values set before
    // it.
    const nvx::core::PresetTela p{QStringLiteral("TFrmCFCx"),
                                  {{QStringLiteral("rdgTipoRelatorio"), QStringLiteral("ItemIndex"), 1},
                                   {QStringLiteral("LblProcesso"), QStringLiteral("Caption"), QStringLiteral("Movimento do dia")},
                                   {QStringLiteral("LblNFecha"), QStringLiteral("Visible"), false},
                                   {QStringLiteral("EdNFecha"), QStringLiteral("Visible"), false},
                                   {QStringLiteral("EdCaixa"), QStringLiteral("Text"), QStringLiteral("9")},
                                   {QStringLiteral("EdData"), QStringLiteral("Date"), hoje()},
                                   {QString(), QStringLiteral("vCFCgr"), QStringLiteral("EV0001")},
                                   {QString(), QStringLiteral("vNomeCGR"), QStringLiteral("Bienal")},
                                   {QString(), QStringLiteral("ShowModal"), false},
                                   {QString(), QStringLiteral("BtnVisClick()"), true}}};
    ScopedUi ui;     // a modal run would fail the test
    nvx::core::abreTela(p, QStringLiteral("MnuVdCgrClick"));
    // The report has already been made when abreTela returns, without a click from the test.
    ASSERT_EQ(relatorios.size(), 1);
    EXPECT_TRUE(relatorios[0].contains(QStringLiteral("Congresso/Evento: EV0001 - Bienal")));
    EXPECT_TRUE(relatorios[0].contains(QStringLiteral(" - Resumido")));
    // Register 9 has 45,00 of the event and 33,00 outside it; only the first may be counted.
    EXPECT_TRUE(relatorios[0].contains(QRegularExpression(QStringLiteral("Entradas:\\s+45,00"))));
    nvx::core::limpaTelas();
}

// Supplies the parameters for the TEST_P tests above, which would otherwise not run.
NVX_INSTANTIATE_DB_TEST(TelaCaixaTest);

} // namespace
