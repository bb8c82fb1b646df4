// The site-order alteration screen driven offscreen with its product dialog: an
// exchange, an inclusion and a re-reservation with their buckets and charge, saved
// whole with the reservations moved; the refusals (an invoiced item, a second
// operation on one item, a charge without its code); a partly invoiced item keeping
// its invoiced part; a failure while saving and another workstation's change leaving
// everything as it was. Both engines; on PostgreSQL also two workstations, each a
// process of its own, saving alterations of one order at once.
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/webshop/statussite.h"
#include "exchange/webshop/tests/postossite.h"
#include "exchange/webshop/tfrmaltitsite.h"
#include "exchange/webshop/tfrmaltsite.h"
#include "mail/tfrmemail.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;

namespace {

// Drives the alteration screen through its buttons against one seeded order, and checks both the
// totals it shows and the rows left in the database. SetUp seeds four items, each in a different
// state. A test opens the order with abre, picks an item with linha, queues the product dialog's
// answers with produto and then clicks, so the answers have to be queued before the click that
// needs them. baldes reads the screen while itens and reserva read the database, which is how a
// pending change is told from a saved one.
class TFrmAltSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vNCaixa = QStringLiteral("03");
        // The true value is bound as a parameter, so the same statement text serves both engines.
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ativo, conta) values ('VI', 'Visa', 'C', ?, '1.03')"),
             {true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001', 'C', 'ANA SOUZA')"));
        exec(QStringLiteral("insert into empresa (filial, nome, vlbolsite) values ('001', 'LIVRARIA', 2)"));
        // Opened after the insert, so that the dataset can hold the row; the name LIVRARIA comes
        // back in the mail subject that the first test checks.
        core::DM->Empr.open();
        livro("000001", "LIVRO UM", 30);
        livro("000002", "LIVRO DOIS", 45);
        livro("000003", "LIVRO TRES", 20);
        livro("000004", "LIVRO QUATRO", 10);
        // Only book 000001 gets a stock row. Its 6 reserved are the full quantities of items 1 and
        // 4 (2 + 4), one more than the 5 on hand. The other three books start without a row, which
        // reserva reads as 0.
        exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva) values ('000001', '001', 'N', 5, "
                            "0, 6)"));
        const QDateTime hoje(Bib::DataHoraServidor().date(), QTime(9, 0));
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, dtped, vlped, vloutros, fpg, nsite, stsite, "
                            "env, autoriza, vendedor, parc, obs) values (1, 'O', '001', '300001', ?, 110, 10, 'VI', 901, "
                            "2, 'P', 'A1', 'SITE', 1, 'PRIMEIRA')"),
             {hoje});
        // The order of these four calls matters: itens sorts by nreg, linha counts rows in the
        // same order and one test updates the row with nreg 4. Item 1 is open and reserved, item 2
        // out of print, item 3 fully invoiced and item 4 invoiced in part.
        item(1, "000001", 2, 0, 30, "R"); // nreg 1
        item(1, "000004", 3, 0, 10, "E"); // nreg 2
        item(1, "000003", 1, 1, 20, "2"); // nreg 3
        item(1, "000001", 4, 1, 30, "R"); // nreg 4: one of four invoiced
    }
    // One price fills both the list and the selling column, so a total expected by a test is
    // simply quantity times that price.
    void livro(const char* nbook, const char* titulo, double preco)
    {
        exec(QStringLiteral("insert into livros (nbook, title, author, list, sellpr, moeda, di) values (?, ?, 'AUTOR', ?, "
                            "?, 'R$', 'N')"),
             {QString::fromLatin1(nbook), QString::fromLatin1(titulo), preco, preco});
    }
    // The tests read the last argument, baixa, this way: R is counted as reserved, E as out of
    // print, 2 as fully invoiced and C as cancelled. The unit price also fills prlista.
    void item(int nped, const char* nbook, int qtde, int qtbaixa, double prunit, const char* baixa)
    {
        exec(QStringLiteral("insert into orc (nped, filial, nbook, di, qtde, qtbaixa, prunit, prlista, env, baixa) "
                            "values (?, '001', ?, 'N', ?, ?, ?, ?, ?, ?)"),
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, prunit, prunit, true, QString::fromLatin1(baixa)});
    }
    // Opens order 1 as a user does, by a double click on the list. A fatal assertion in here
    // leaves only this helper, so the calling test still runs on after a failure.
    void abre(TFrmAltSite& f)
    {
        // The double click acts on the list's current row, so the row has to be found first.
        ASSERT_TRUE(f.Tabela()->locate(QStringLiteral("NPED"), 1));
        f.GrdManutencaoDblClick();
        ASSERT_TRUE(f.NaFicha());
    }
    // The dialog answering with `nbook`, quantity, freight; checks its total and charge.
    void produto(nvx::testing::ScriptedUi& ui, const char* nbook, const char* qtde, const char* frete,
                 const char* total, const char* cobrar)
    {
        // The handler runs later, when a click opens the dialog, and therefore captures by value;
        // the pointers stay good because the callers pass literals. The cast is to a reference and
        // throws if another dialog appears. The book is searched before quantity and freight are
        // typed, and CalcValor is called directly because setText does not emit editingFinished.
        // The last argument is the new value less the value given up: 2 x 45 + 10 - 60 = 40.
        ui.onModal([=](QDialog& d) {
            auto& a = dynamic_cast<TFrmAltItSite&>(d);
            a.NLIVRO->setText(QString::fromLatin1(nbook));
            a.BtnPesqClick();
            a.DBQtde->setText(QString::fromLatin1(qtde));
            a.DBFrete->setText(QString::fromLatin1(frete));
            a.CalcValor();
            EXPECT_EQ(a.Total->text(), QString::fromLatin1(total));
            EXPECT_EQ(a.Cobrar->text(), QString::fromLatin1(cobrar));
            a.BtnOK->click();
            return a.modalResult();
        });
    }
    // Rows count from 1. Lines added by an exchange or an inclusion do not shift the first four,
    // so a test can still pick item 2 after adding others.
    void linha(TFrmAltSite& f, int n) { f.ItPed.setRecNo(n); }
    // Joins seven labels in the order reserved, out of print, cancelled, sold, freight, total,
    // charge, so one comparison covers them all. For the order as opened, reserved is 2 x 30 + 3 x
    // 30 = 150, out of print 3 x 10 = 30 and sold 20 + 30 = 50, the last 30 being the invoiced
    // unit of item 4. The total is the sum of the first five, cancelled included: 150 + 30 + 0 +
    // 50 + 10 = 240.
    QString baldes(TFrmAltSite& f)
    {
        return QStringList{f.Reservado->text(), f.Esgotado->text(), f.Cancelado->text(), f.Vendido->text(),
                           f.Frete->text(), f.Total->text(), f.Cobrar->text()}
            .join(QLatin1Char(' '));
    }
    // Reads the saved items, not the screen's, each as book, quantity/invoiced quantity and state:
    // "000001 4/1 R" is four ordered with one invoiced. The texts are trimmed so that padding from
    // a fixed-width column cannot upset the comparison.
    QStringList itens()
    {
        QStringList r;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select nbook, qtde, qtbaixa, baixa from orc where nped=1 order by nreg"));
        q.open();
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1 %2/%3 %4")
                     .arg(q[QStringLiteral("NBOOK")].asString().trimmed(), q[QStringLiteral("QTDE")].asString(),
                          q[QStringLiteral("QTBAIXA")].asString(), q[QStringLiteral("BAIXA")].asString().trimmed());
        return r;
    }
    // The sum over no rows is null; coalesce turns it into 0, so a book without a stock row can be
    // asked for too.
    int reserva(const char* nbook)
    {
        return conta(QStringLiteral("select coalesce(sum(reserva), 0) from estoque where nbook=?"),
                     {QString::fromLatin1(nbook)});
    }
    // The items exactly as SetUp writes them, compared after each refused or failed save; a change
    // to the item calls there has to be repeated here.
    QStringList itensIniciais{QStringLiteral("000001 2/0 R"), QStringLiteral("000004 3/0 E"),
                              QStringLiteral("000003 1/1 2"), QStringLiteral("000001 4/1 R")};
};

TEST_P(TFrmAltSiteTest, ExchangeInclusionAndReservationAreChargedAndSavedTogether)
{
    // Declared before the form, so it is in place while the form is built and is destroyed after
    // it.
    nvx::testing::ScopedUi ui;
    TFrmAltSite f;
    f.show();
    abre(f);
    EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("PRIMEIRA"));
    //        Res   Esg   Canc  Vend  Frete Total  Cobrar
    EXPECT_EQ(baldes(f), QStringLiteral("150,00 30,00 0,00 50,00 10,00 240,00 0,00"));
    // Nothing has been altered yet, so there is nothing to confirm.
    EXPECT_FALSE(f.BtnConfirmar->isEnabled());
    // The calculated columns: the invoiced item as "V", what is free of the stock.
    f.ItPed.setRecNo(3);
    // The table holds 2 in baixa for this item; V exists only in the calculated column.
    EXPECT_EQ(f.ItPed[QStringLiteral("BX")].asString(), QStringLiteral("V"));
    f.ItPed.setRecNo(1);
    // 5 less 6 is -1, but the column shows 0, not a negative quantity.
    EXPECT_EQ(f.ItPed[QStringLiteral("QTDISP")].asInteger(), 0); // 5 on hand, 6 reserved

    // 2 x 30.00 for 45.00 x 2 with 10.00 freight.
    linha(f, 1);
    // The new line is worth 2 x 45 + 10 = 100, and the 60 already paid for the exchanged item is
    // taken off, leaving 40 to charge.
    produto(ui, "000002", "2", "10,00", "100,00", "40,00");
    f.BtnTroca->click();
    // Reserved loses 60 and gains 90, freight goes from 10 to 20, and the 60 given up moves to
    // cancelled. The total still counts it: 180 + 30 + 60 + 50 + 20 = 340.
    EXPECT_EQ(baldes(f), QStringLiteral("180,00 30,00 60,00 50,00 20,00 340,00 40,00"));
    // Inclusion of 20.00 x 1 without freight.
    produto(ui, "000003", "1", "", "20,00", "20,00");
    f.BtnInclui->click();
    // Charges add up over the pending operations: 40 from the exchange and 20 from the inclusion.
    EXPECT_EQ(f.Cobrar->text(), QStringLiteral("60,00"));
    // Reserving again the item out of print of 3 x 10.00.
    linha(f, 2);
    // Queued first, because the click below asks its question before it returns.
    ui.answer(nvx::ui::Button::Yes);
    f.BtnRes->click();
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Reserva de Produto"));
    // Reserved is 180 + 20 from the inclusion + 30 from this item = 230. The 30 only moves from
    // one bucket to another, so the charge stays at 60.
    EXPECT_EQ(baldes(f), QStringLiteral("230,00 0,00 60,00 50,00 20,00 360,00 60,00"));

    // Changed on screen only. The mail dialog has to show this text before the order is saved, so
    // it cannot come from the obs column.
    f.Memo1->setPlainText(QStringLiteral("TROCADO"));
    // The customer is mailed the order as it now stands.
    ui.onModal([](QDialog& d) {
        auto& e = dynamic_cast<mail::TFrmEmail&>(d);
        EXPECT_EQ(e.LblOp->text(), QStringLiteral("Ped Site:"));
        // The description starts with the site's number, 901, while the subject uses the order's
        // own number, 1.
        EXPECT_TRUE(e.LblDescricao->text().startsWith(QStringLiteral("901  ")));
        EXPECT_EQ(e.EdAssunto->text(), QStringLiteral("Pedido Site 1 - LIVRARIA"));
        EXPECT_EQ(e.MemoEmail->toPlainText(), QStringLiteral("TROCADO"));
        return 0;
    });
    f.BtnEmail->click();
    // Read after the mail click, with the alteration still unsaved: four original lines, the one
    // brought by the exchange and the included one make six. The checks use contains, so they do
    // not depend on the order of the rows.
    db::MemDataSet& ax = core::DM->AUXPEDFF;
    QStringList st;
    for (ax.first(); !ax.eof(); ax.next())
        st << ax[QStringLiteral("NBOOK")].asString().trimmed() + QStringLiteral(":")
                  + ax[QStringLiteral("ST")].asString().trimmed();
    EXPECT_EQ(st.size(), 6);
    EXPECT_TRUE(st.contains(QStringLiteral("000003:V")));
    EXPECT_TRUE(st.contains(QStringLiteral("000001:C")));
    // Sixteen digits are typed, but the saved column is expected to hold 1111, the last four; the
    // first four would read 4111.
    f.DBAutoriza->setText(QStringLiteral("4111111111111111"));
    EXPECT_EQ(f.DBValor->text(), QStringLiteral("60,00"));
    f.BtnConfirmar->click();
    // The card closes only when the save went through; the refusals in the other tests leave it
    // open.
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), StatusSite::PedidoAlterado);
    EXPECT_EQ(scalar(QStringLiteral("select obs from ctrped where nped=1")).toString(), QStringLiteral("TROCADO"));
    EXPECT_EQ(scalar(QStringLiteral("select autoriza from ctrped where nped=1")).toString().trimmed(),
              QStringLiteral("1111"));
    // The exchanged item stays as a cancelled row and its replacement is a new row at the end. The
    // out-of-print item changes from E to R in place, and the two invoiced ones are untouched.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001 2/0 C"), QStringLiteral("000004 3/0 R"),
                                    QStringLiteral("000003 1/1 2"), QStringLiteral("000001 4/1 R"),
                                    QStringLiteral("000002 2/0 R"), QStringLiteral("000003 1/0 R")}));
    EXPECT_EQ(reserva("000001"), 4); // the exchanged 2 released
    // This book and the next two had no stock row before, so the reservation has to be recorded
    // even where none existed.
    EXPECT_EQ(reserva("000002"), 2);
    EXPECT_EQ(reserva("000003"), 1);
    EXPECT_EQ(reserva("000004"), 3);
    // The exchange and the inclusion are charged together: 40 + 20.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select coalesce(sum(vlpgto), 0) from movfin")).toDouble(), 60);
    // Three operations in one save leave a single status entry, carrying the site's number as well
    // as the order's.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where nped=1 and stsite=15 and nsite=901")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='AltPedSite' and nped=1")), 1);
}

TEST_P(TFrmAltSiteTest, InvoicedItemsAndSecondOperationsAreRefusedAndAReservationAloneChargesNothing)
{
    nvx::testing::ScopedUi ui;
    TFrmAltSite f;
    f.show();
    abre(f);
    linha(f, 3); // invoiced
    // No dialog answer is queued here, since the refusal has to come before the product dialog
    // opens.
    f.BtnTroca->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Ítem já faturado: faça a devolução pela nota fiscal."));
    f.BtnRes->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Ítem já faturado: faça a devolução pela nota fiscal."));
    linha(f, 1);
    f.BtnRes->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Não é possível reservar novamente um produto já reservado"));
    linha(f, 2);
    ui.answer(nvx::ui::Button::Yes);
    f.BtnRes->click();
    // Item 2 already has a pending reservation, so an exchange of the same line is turned down
    // although nothing is saved yet.
    f.BtnTroca->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Só é possível fazer uma operação por ítem"));

    // A charge without its code is refused with nothing written.
    linha(f, 1);
    // 45 for an item worth 60 leaves 15 in the customer's favour, hence the negative charge. The
    // inclusion of 20 below turns the balance into 5 to be charged, which is what makes the code
    // necessary.
    produto(ui, "000002", "1", "", "45,00", "-15,00");
    f.BtnTroca->click();
    produto(ui, "000003", "1", "", "20,00", "20,00");
    f.BtnInclui->click();
    // The code field has not been filled; the A1 stored with the order does not satisfy the check.
    f.BtnConfirmar->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Preencha os campos do financeiro antes de continuar"));
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(itens(), itensIniciais);

    // Leaving asks first; "No" keeps the changes.
    ui.answer(nvx::ui::Button::No);
    f.BtnCancelar->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Existem ítens alterados. Cancelar as operações?"));
    EXPECT_TRUE(f.NaFicha());
    ui.answer(nvx::ui::Button::Yes);
    f.BtnCancelar->click();
    EXPECT_FALSE(f.NaFicha());

    // Only a re-reservation: no financial rows, status 15.
    abre(f);
    // Item 2 was given a pending reservation before the cancel. That it can be reserved again
    // shows that the discarded operations left no trace on the reopened order.
    linha(f, 2);
    ui.answer(nvx::ui::Button::Yes);
    f.BtnRes->click();
    // Saved without typing a code: with nothing to charge, the financial fields are not required.
    f.BtnConfirmar->click();
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), StatusSite::PedidoAlterado);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    EXPECT_EQ(reserva("000004"), 3);
}

TEST_P(TFrmAltSiteTest, APartlyInvoicedItemKeepsItsInvoicedPartAndAFailedSaveLeavesEverything)
{
    nvx::testing::ScopedUi ui;
    TFrmAltSite f;
    f.show();
    abre(f);
    // Another workstation invoiced an item after the order was opened here.
    linha(f, 4);
    // Only the three open units are exchanged: 3 x 45 = 135 less 3 x 30 = 90 leaves 45. The
    // invoiced unit takes no part.
    produto(ui, "000002", "3", "", "135,00", "45,00");
    f.BtnTroca->click();
    // Written behind the screen's back, after the order was opened. The save has to notice that
    // the row no longer matches what was read.
    exec(QStringLiteral("update orc set qtbaixa=2 where nreg=4"));
    f.DBAutoriza->setText(QStringLiteral("X1"));
    f.BtnConfirmar->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("O pedido foi alterado em outra estação. Abra-o novamente."));
    // Put back by hand, so that the comparison below sees only what the save itself might have
    // written.
    exec(QStringLiteral("update orc set qtbaixa=1 where nreg=4"));
    EXPECT_EQ(itens(), itensIniciais);
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin")), 0);

    // The notes cannot be written: nothing of the step stays.
    if (isPostgres()) {
        // PostgreSQL needs a function for the trigger to call, whereas SQLite takes the body
        // inline. Either way only an update naming obs sets it off, so the save fails at the notes
        // and not on the items.
        exec(QStringLiteral("create function falha_obs() returns trigger as $$ begin raise exception 'falha nas "
                            "observações'; end $$ language plpgsql"));
        exec(QStringLiteral("create trigger t_obs before update of obs on ctrped for each row execute function "
                            "falha_obs()"));
    } else {
        // In SQLite raise(abort) undoes the current statement and leaves the transaction open, so
        // earlier writes disappear only if the save rolls them back.
        exec(QStringLiteral("create trigger t_obs before update of obs on ctrped begin select raise(abort, 'falha nas "
                            "observações'); end"));
    }
    // Opening again reads the order afresh and drops the exchange left pending by the refused
    // save; the buckets below count only one exchange.
    abre(f);
    linha(f, 4);
    EXPECT_TRUE(f.LblStatus->text().startsWith(QStringLiteral("Status: 2")));
    produto(ui, "000002", "3", "", "135,00", "45,00");
    // Reserved becomes 150 - 90 + 135 = 195, of which 60 is item 1. The invoiced unit of item 4
    // stays in sold, which remains at 50.
    f.BtnTroca->click();
    //        Res: 1 x 30 of item 1... the open 3 x 30 of item 4 cancelled, 135 reserved.
    EXPECT_EQ(baldes(f), QStringLiteral("195,00 30,00 90,00 50,00 10,00 375,00 45,00"));
    f.DBAutoriza->setText(QStringLiteral("X1"));
    // Messages are counted instead of compared, since each engine words its error in its own way.
    const size_t mensagens = ui.messages().size();
    f.BtnConfirmar->click();
    EXPECT_EQ(ui.messages().size(), mensagens + 1); // the database's error, told in its words
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(itens(), itensIniciais);
    EXPECT_EQ(reserva("000001"), 6);
    EXPECT_EQ(reserva("000002"), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite")), 0);

    // PostgreSQL requires the table name when dropping a trigger and SQLite does not accept it.
    exec(QStringLiteral("drop trigger t_obs") + (isPostgres() ? QStringLiteral(" on ctrped") : QString()));
    // The same click as before, with nothing typed again: the failed save must have kept the
    // pending exchange and the code on screen.
    f.BtnConfirmar->click();
    EXPECT_FALSE(f.NaFicha());
    // Item 4 is split. Its own row shrinks to the one invoiced unit and becomes 2, a new row
    // carries the three cancelled units, and the replacement follows: 4/1 gives 1/1 and 3/0.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001 2/0 R"), QStringLiteral("000004 3/0 E"),
                                    QStringLiteral("000003 1/1 2"), QStringLiteral("000001 1/1 2"),
                                    QStringLiteral("000001 3/0 C"), QStringLiteral("000002 3/0 R")}));
    EXPECT_EQ(reserva("000001"), 3); // the open 3 released
    EXPECT_EQ(reserva("000002"), 3);
}

// Two workstations, each a process of its own, altering one paid order at once: the
// first exchanges the reserved item for two of another book, the second exchanges the
// out-of-print one. One saves; the other is told and nothing of its alteration (items,
// reservation, charge, status) is written.
TEST_P(TFrmAltSiteTest, TwoWorkstationsAlteringOneOrderSaveOneAlteration)
{
    NVX_SO_COM_DOIS_POSTOS_SITE();
    // What the database must hold for one possible winner. Either process may win, so there is one
    // entry for each, in the order of the commands below.
    struct Resultado {
        QStringList itens;
        int reserva1, reserva2;
        double cobrado;
        const char* autoriza;
    };
    // If the first wins, 2 x 45 - 60 = 30 is charged and the reservation of 000001 falls from 6 to
    // 4. If the second wins, 45 - 30 = 15 is charged and that reservation stays at 6. An exchanged
    // out-of-print item keeps E; only the reserved one turns to C.
    const Resultado esperado[2] = {
        {{QStringLiteral("000001 2/0 C"), QStringLiteral("000004 3/0 E"), QStringLiteral("000003 1/1 2"),
          QStringLiteral("000001 4/1 R"), QStringLiteral("000002 2/0 R")},
         4, 2, 30, "A9"},
        {{QStringLiteral("000001 2/0 R"), QStringLiteral("000004 3/0 E"), QStringLiteral("000003 1/1 2"),
          QStringLiteral("000001 4/1 R"), QStringLiteral("000002 1/0 R")},
         6, 1, 15, "B9"},
    };
    // Each command names the order, the item's row, the new book, its quantity and the code. The
    // codes differ so that the saved one tells whose alteration was kept.
    const QStringList saidas = nvx::testing::DoisPostosSite(
        tempDb(), 1, {QStringLiteral("altera 1 1 000002 2 A9"), QStringLiteral("altera 1 2 000002 1 B9")});
    ASSERT_EQ(saidas.size(), 2);
    // Outputs come back in the order of the commands, so this position also picks the expected
    // result. Had both saved, the check on the other output would fail.
    const int vencedor = saidas.indexOf(QStringLiteral("feito"));
    ASSERT_GE(vencedor, 0) << saidas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saidas.value(1 - vencedor),
              QStringLiteral("aviso O pedido foi alterado em outra estação. Abra-o novamente."));
    const Resultado& r = esperado[vencedor];
    EXPECT_EQ(itens(), r.itens);
    EXPECT_EQ(reserva("000001"), r.reserva1);
    EXPECT_EQ(reserva("000002"), r.reserva2);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select coalesce(sum(vlpgto), 0) from movfin")).toDouble(), r.cobrado);
    EXPECT_EQ(scalar(QStringLiteral("select autoriza from ctrped where nped=1")).toString().trimmed(),
              QString::fromLatin1(r.autoriza));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), StatusSite::PedidoAlterado);
    // A second row would mean that the refused process had written part of its alteration.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite")), 1);
}

// TEST_P only defines the bodies; they run once they are instantiated, here for the engines.
NVX_INSTANTIATE_DB_TEST(TFrmAltSiteTest);

} // namespace
