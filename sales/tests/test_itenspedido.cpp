/*
 * Drives the order entry screen, the item dialog and the general discount dialog against a small
 * test database, checking the texts they show and what they leave in memory. Items live in the
 * AuxPed buffer and their totals in the AuxCtr header, which the fixture's helpers and the forms
 * share through the data module. A test sets the operation first, then starts an order with
 * novoPedido() or by constructing a TFrmPed, and only then adds items. Answers and handlers for
 * modal dialogs are queued on a ScopedUi before the action that opens them. Table-driven tests
 * restore the data they vary before each case.
 */
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcadlv.h"
#include "consignment/schools/tfrmlista.h"
#include "parties/registropartes.h"
#include "shipping/registrotelas.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"
#include "sales/tfrmaltped.h"
#include "sales/tfrmdesc.h"
#include "sales/tfrmped.h"
#include "sales/tests/telapedidotest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::sales::TFrmAltPed;
using nvx::sales::TFrmDesc;
using nvx::sales::TFrmPed;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// A shop with one publisher, three products and a customer with a standard discount.
class ItensPedidoTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    // Each test starts from these rows. Product 000001 has a different number in each price column
    // (selling 50, list 60, cost 10, discount 40), so a price taken from the wrong column shows up
    // as a wrong figure.
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        // DESCMAX 0 means no limit: a user who is no administrator can still give 15 % in the
        // general discount test. BLOQNDISP starts false, so missing stock leads to a question and
        // not to a block.
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO, BLOQNDISP, ALTPRLISTA, DESCMAX) "
                            "VALUES ('001', 'SP', ?, ?, 0)"),
             {false, true});
        exec(QStringLiteral("INSERT INTO US (NOME, ADMIN) VALUES ('MARIA', ?)"), {false});
        exec(QStringLiteral("INSERT INTO BASE (CODIGO, MARGEM) VALUES ('1000', 0)"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN, ESTADO, DESCCLI) VALUES "
                            "('ED0001', 'F', 'EDITORA UM', 'EDUM', 'SP', 0), ('100001', 'C', 'ANA', '', 'SP', 0), "
                            "('ES0001', 'C', 'ESCOLA', '', 'SP', 0)"));
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME) VALUES ('L', 'LIVRO')"));
        exec(QStringLiteral("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('US$', 'DOLAR', 5)"));
        // Product 000003 has weight 0, which the net weight test needs for its refusal. The
        // weights 250 and 100 of the other two give that test its total.
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUPPLIER, TPPROD, SELLPR, "
                            "LIST, PRCUSTO, DISC, DESCCLI, STATCD, DI, MOEDA, ATIVO, PESO) VALUES "
                            "('000001', '9788500000001', 'ASSIS', 'DOM CASMURRO', 'ED0001', 'ED0001', 'L', 50, 60, "
                            "10, 40, 0, 'N', 'D', 'R$', ?, 250), "
                            "('000002', '9788500000002', 'ALENCAR', 'IRACEMA', 'ED0001', 'ED0001', 'L', 20, 20, 5, "
                            "0, 0, 'N', 'D', 'R$', ?, 100), "
                            "('000003', '', 'ROSA', 'SAGARANA', 'ED0001', 'ED0001', 'L', 30, 30, 5, 0, 0, 'N', "
                            "'D', 'R$', ?, 0)"),
             {true, true, true});
        // Only 000001 gets a stock row. 000002 and 000003 have none in the branch, and the bulk
        // stock test counts on that being read as a stock of 0.
        estoque("000001", 5, 0, 0);
        // The datasets are opened after the inserts, which went to the database by plain SQL, so
        // that they hold the new rows.
        reabre({&dm_->US, &dm_->Moedas});
        dm_->Empr.open();
        dm_->Base.open();
    }
    // Replaces the branch 001 row of a product, so a test may call it again over the row from
    // SetUp. The screen adds disp and dp and subtracts reserva: 5, 1 and 2 are shown as stock 6,
    // reserved 2, balance 4.
    void estoque(const char* nbook, int disp, int dp, int reserva)
    {
        exec(QStringLiteral("DELETE FROM ESTOQUE WHERE NBOOK=?"), {QString::fromLatin1(nbook)});
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, RESERVA, EXAME, EV, QTPED, CONSIG) "
                            "VALUES (?, '001', ?, ?, ?, 0, 0, 0, 0)"),
             {QString::fromLatin1(nbook), disp, dp, reserva});
    }
    // Changes one company setting and reopens Empr, as the open dataset would keep the old value.
    // The column name is pasted into the statement because a placeholder can only stand for a
    // value, so coluna must be a real column of EMPRESA.
    void empresa(const char* coluna, const QVariant& valor)
    {
        exec(QStringLiteral("UPDATE EMPRESA SET %1 = ?").arg(QLatin1String(coluna)), {valor});
        dm_->Empr.close();
        dm_->Empr.open();
    }
    // Switches the rights of the only user in the table. The statement has no WHERE, so a second
    // user added by a test would change too.
    void administrador(bool admin)
    {
        exec(QStringLiteral("UPDATE US SET ADMIN = ?"), {admin});
        dm_->US.close();
        dm_->US.open();
    }
    // The party of the order in CF, with its discount tables.
    void parte(const QString& codigo)
    {
        Bib::AbreCliforn(QStringLiteral("C"), codigo);
        // A query picks up its parameter when it opens, so both are closed first. Left open, they
        // would keep the discounts of the party used in the previous case.
        for (db::Query* q : {&dm_->CFLV, &dm_->CFDesc}) {
            q->close();
            q->setParam(QStringLiteral("cliforn"), codigo);
            q->open();
        }
    }
    // The product chosen on the search, as the order screen leaves it for the dialog.
    void escolhido(const char* nbook)
    {
        // PesqLv is shared with the product search of the order screen, which sets its own
        // statement, so the text is set again on each call and not only the parameter.
        dm_->PesqLv.close();
        dm_->PesqLv.setSql(QStringLiteral("select nbook, tpprod, moeda, statcd, publisher from livros where nbook=:nbook"));
        dm_->PesqLv.setParam(QStringLiteral("nbook"), QString::fromLatin1(nbook));
        dm_->PesqLv.open();
    }
    // An item of the buffer, counted in the header.
    void item(const char* nbook, int qtde, double prlista, double prunit, int nregant = 0)
    {
        // DESCONTO is worked out from the two prices, which keeps the three fields consistent:
        // list 100 and unit 90 give (1 - 0.9) * 100 = 10. prlista must therefore not be zero.
        db::DataSet& i = dm_->AuxPed;
        i.append();
        i[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        i[QStringLiteral("TITULO")] = QStringLiteral("T") + QString::fromLatin1(nbook);
        i[QStringLiteral("QTDE")] = qtde;
        i[QStringLiteral("PRLISTA")] = prlista;
        i[QStringLiteral("PRUNIT")] = prunit;
        i[QStringLiteral("DESCONTO")] = (1 - prunit / prlista) * 100;
        i[QStringLiteral("VALOR")] = qtde * prunit;
        // ST "I" marks a live item. Removing one on the screen turns this into "E", which the
        // buffer's filter hides.
        i[QStringLiteral("ST")] = QStringLiteral("I");
        i[QStringLiteral("NREGANT")] = nregant;
        i.post();
        // Takes no argument, so it is called right after post(), while the new item is still the
        // current record. Without it the header totals would lag behind the buffer.
        sales::SomaItemAuxCtr();
    }
    // Empties the buffer, turns on the filter that hides removed items and restarts the header
    // totals. Tests that construct a TFrmPed do without this call and add their items once the
    // form exists.
    void novoPedido()
    {
        dm_->AuxPed.createDataSet();
        dm_->AuxPed.setFiltered(true);
        sales::IniciaAuxCtr();
    }
    double total(const char* c) { return dm_->AuxCtr[QString::fromLatin1(c)].asFloat(); }
};

// What the item dialog proposes for a new item, by party and currency.
TEST_P(ItensPedidoTest, TheItemDialogProposesThePriceForTheParty)
{
    // The 20 % stays for the whole test, so the later rows for customer 100001 also prove that a
    // more specific discount replaces it.
    exec(QStringLiteral("UPDATE CLIFORN SET DESCN = 20 WHERE CODIGO = '100001'"));
    // One row per source of the proposed price. The last three fields are the texts expected on
    // screen, with a decimal comma.
    struct Caso {
        const char* nome;
        const char* tipoCF;
        const char* cf;
        const char* ajuste;   // statement run on the product (or the party's tables) first
        double cambio;
        const char* lista, *unit, *desc;
    };
    // Discounts go from the specific to the general and do not add up: CFLV 5 gives 47.50 although
    // DESCCLI is 10, DESCCLI 10 gives 45 although the publisher has 15, and the publisher's 15
    // gives 42.50 although DESCN is 20. A supplier order starts from LIST: 60 less 40 % is 36, and
    // at rate 5.5 a list of 10 becomes 55 and then 33. A US$ price of 10 is multiplied by the
    // currency's 5. DISC -10 would give 66, so the unit price is held at the list price of 60.
    const Caso casos[] = {
        {"consumer", "CL", "000001", "", 1, "50,00", "50,00", "0,00"},
        {"DescN 20", "CL", "100001", "", 1, "50,00", "40,00", "20,00"},
        {"CFLV wins", "CL", "100001",
         "INSERT INTO CFLV (CLIFORN, NBOOK, DESCCF) VALUES ('100001', '000001', 5); "
         "UPDATE LIVROS SET DESCCLI = 10 WHERE NBOOK = '000001'",
         1, "50,00", "47,50", "5,00"},
        {"DESCCLI before the publisher", "CL", "100001",
         "INSERT INTO CFDESC (CLIFORN, FORNEC, DESCCF) VALUES ('100001', 'ED0001', 15); "
         "UPDATE LIVROS SET DESCCLI = 10 WHERE NBOOK = '000001'",
         1, "50,00", "45,00", "10,00"},
        {"publisher discount", "CL", "100001",
         "INSERT INTO CFDESC (CLIFORN, FORNEC, DESCCF) VALUES ('100001', 'ED0001', 15)", 1, "50,00", "42,50",
         "15,00"},
        {"supplier order", "FF", "ED0001", "", 1, "60,00", "36,00", "40,00"},
        {"branch cost", "FI", "001", "", 1, "10,00", "10,00", "0,00"},
        {"rate 5.5", "FF", "ED0001", "UPDATE LIVROS SET LIST = 10 WHERE NBOOK = '000001'", 5.5, "55,00", "33,00",
         "40,00"},
        {"foreign currency", "CL", "000001", "UPDATE LIVROS SET MOEDA = 'US$', SELLPR = 10 WHERE NBOOK = '000001'", 1,
         "50,00", "50,00", "0,00"},
        {"unit above list", "FF", "ED0001", "UPDATE LIVROS SET DISC = -10 WHERE NBOOK = '000001'", 1, "60,00",
         "60,00", "0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM CFLV"));
        exec(QStringLiteral("DELETE FROM CFDESC"));
        // Undoes the adjustment of the previous case. Without this a row would inherit, for
        // example, the US$ currency or the list price of 10.
        exec(QStringLiteral("UPDATE LIVROS SET DESCCLI = 0, LIST = 60, SELLPR = 50, DISC = 40, MOEDA = 'R$'"));
        // A row may carry two statements, separated by a semicolon and a space, so that sequence
        // must not occur inside a literal. An empty ajuste runs nothing.
        for (const QString& sql : QString::fromLatin1(c.ajuste).split(QStringLiteral("; "), Qt::SkipEmptyParts))
            exec(sql);
        operacao(QByteArray(c.tipoCF) == "CL" ? QStringLiteral("Venda") : QStringLiteral("Pedido"), QString::fromLatin1(c.tipoCF));
        novoPedido();
        parte(QString::fromLatin1(c.cf));
        escolhido("000001");
        TFrmAltPed f;
        f.setWindowTitle(u8("Inclusão"));
        f.vCF = QString::fromLatin1(c.cf);
        f.vCambio = c.cambio;
        // "P" goes with the supplier rows only, and it is what makes the PnFilial panel appear in
        // the check below.
        f.vOP = QByteArray(c.tipoCF) == "FF" ? QStringLiteral("P") : QStringLiteral("2");
        ScopedUi ui;
        QStringList visto;
        // The handler runs inside showModal(), when the fields are filled. It only reads the three
        // texts and then cancels, so the proposal is seen before any editing.
        ui.onModal([&visto](QDialog& d) {
            for (const char* campo : {"DBPrLista", "DBPrUnit", "DBDesc"})
                visto << drv::text(d, QString::fromLatin1(campo));
            return int(nvx::ui::mrCancel);
        });
        f.showModal();
        EXPECT_EQ(visto, (QStringList{QString::fromLatin1(c.lista), QString::fromLatin1(c.unit), QString::fromLatin1(c.desc)}));
        // isHidden() reports only an explicit hide. isVisible() would be false for each child
        // here, because the dialog has already closed.
        EXPECT_EQ(f.PnFilial->isHidden(), QByteArray(c.tipoCF) != "FF"); // only a supplier order ("P")
        EXPECT_EQ(dm_->AuxPed.recordCount(), 0); // cancelled: nothing written
    }
}

// The checks and the writing of the item dialog on a sale to the consumer.
TEST_P(ItensPedidoTest, TheItemDialogChecksBeforeWritingTheItem)
{
    // One row per check. The first fields prepare the user, the limit and an earlier item, the
    // middle ones are typed into the dialog, and the last ones describe the outcome.
    struct Caso {
        const char* nome;
        bool admin;
        double descMax;
        int existente;       // quantity of an item of the product already in the order, 0 none
        int nregant;         // of that item
        bool alteracao;      // the dialog changes that item
        const char* qtde, *desc;
        // Given to the questions in the order in which they appear.
        std::vector<nvx::ui::Button> respostas;
        const char* mensagem; // last message shown, "" none
        bool grava;
        int itens, qtdeFinal; // items in the buffer and quantity of the last one afterwards
    };
    using B = std::vector<nvx::ui::Button>;
    // DESCMAX itself is allowed: 10 passes and 10.01 does not, except for an administrator. Stock
    // counts what the order already holds: 3 + 3 = 6 exceeds 5, so after the first No (keep the
    // items apart) a second question comes. A change counts only the new quantity, so going from 3
    // to 5 fits a stock of 5. With nregant 7 the quantity may not rise, so 4 after 3 is refused
    // although stock would allow it. Yes to the same product merges 3 + 2 into one item of 5. The
    // row named zero price types quantity 0, which the same message covers.
    const Caso casos[] = {
        {"10000 declined", false, 0, 0, 0, false, "10000", "0", B{nvx::ui::No},
         "Quantidade acima de 9.999. Confirma a operação?", false, 0, 0},
        {"DESCMAX exactly", false, 10, 0, 0, false, "1", "10", B{}, "", true, 1, 1},
        {"DESCMAX plus a hundredth", false, 10, 0, 0, false, "1", "10,01", B{}, "Desconto acima do permitido", false, 0, 0},
        {"administrator above DESCMAX", true, 10, 0, 0, false, "1", "10,01", B{}, "", true, 1, 1},
        {"stock 5 with 3 in the order plus 3, kept apart", false, 0, 3, 0, false, "3", "0",
         B{nvx::ui::No, nvx::ui::No}, "Não há estoque disponível para esta operação. Continuar?", false, 1, 3},
        {"a change from 3 to 5", false, 0, 3, 0, true, "5", "0", B{}, "", true, 1, 5},
        {"a settling item raised", false, 0, 3, 7, true, "4", "0", B{}, "A quantidade não pode ser maior que a original",
         false, 1, 3},
        {"same product answered Yes", false, 0, 3, 0, false, "2", "0", B{nvx::ui::Yes},
         "Produto já incluido. Acrescentar?\rSim - Acrescenta a quantidade no item existente\rNão - Inclui o mesmo item "
         "novamente\rCancelar - Cancela a inclusão.\r",
         true, 1, 5},
        {"zero price", false, 0, 0, 0, false, "0", "0", B{}, "Os preços ou a quantidade não podem ser zerados ou negativos",
         false, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        administrador(c.admin);
        empresa("DESCMAX", c.descMax);
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        novoPedido();
        parte(QStringLiteral("000001"));
        // Leaves the earlier item as the current record of AuxPed, which is the one a change works
        // on.
        if (c.existente)
            item("000001", c.existente, 50, 50, c.nregant);
        escolhido("000001");
        TFrmAltPed f;
        // The window title is all that tells the dialog whether to add or to change: it is the
        // only thing here that depends on alteracao. It must be set before the dialog is shown.
        f.setWindowTitle(c.alteracao ? u8("Alteração") : u8("Inclusão"));
        f.vCF = QStringLiteral("000001");
        ScopedUi ui;
        for (nvx::ui::Button b : c.respostas)
            ui.answer(b);
        int resultado = -1;
        ui.onModal([&](QDialog& d) {
            // CalcTotais is called directly with the field just typed, so the discount is worked
            // into the price before BtnOK checks the item.
            drv::setText(d, QStringLiteral("DBDesc"), u8(c.desc));
            f.CalcTotais(f.DBDesc);
            drv::setText(d, QStringLiteral("DBQtde"), QString::fromLatin1(c.qtde));
            drv::click(d, QStringLiteral("BtnOK"));
            // A refused item leaves the dialog on screen, so a dialog still visible after BtnOK
            // counts as cancelled. Returning mrCancel then closes it, and the test can go on.
            resultado = d.isVisible() ? int(nvx::ui::mrCancel) : f.modalResult();
            return resultado;
        });
        f.showModal();
        EXPECT_EQ(ui.messages().empty() ? QString() : ui.lastText(), u8(c.mensagem));
        EXPECT_EQ(dm_->AuxPed.recordCount(), c.itens);
        EXPECT_EQ(resultado, c.grava ? int(nvx::ui::mrOk) : int(nvx::ui::mrCancel));
        // Rows that expect an empty buffer skip this part, as there would be no record to read.
        if (c.itens) {
            dm_->AuxPed.last();
            EXPECT_EQ(dm_->AuxPed[QStringLiteral("QTDE")].asInteger(), c.qtdeFinal);
            // The header follows the buffer.
            double soma = 0;
            // The loop moves the cursor, so the quantity of the last item is checked before it.
            // With 1 unit at 10 % off, item and header are both 45.
            for (dm_->AuxPed.first(); !dm_->AuxPed.eof(); dm_->AuxPed.next())
                soma += dm_->AuxPed[QStringLiteral("VALOR")].asFloat();
            // Compared with a tolerance because the sum of floating point values may differ in the
            // last digits.
            EXPECT_NEAR(total("TOTALLIQ"), soma, 1e-6);
        }
    }
}

// Percentage, amount and net total are three views of one discount: editing either of the first
// two recalculates the other. Confirming gives the same percentage to each item, in place of what
// the item had.
TEST_P(ItensPedidoTest, TheGeneralDiscountOpensWithTheItemsDiscountAndGivesOneToEveryItem)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    novoPedido();
    // Ten units at list 100 and unit 90: list total 1000, net 900, so the dialog opens with 100,00
    // and 10,0000 %.
    item("000001", 10, 100, 90);
    {
        TFrmDesc f(QStringLiteral("000001"));
        EXPECT_EQ(f.DescPerc->text(), QStringLiteral("10,0000"));
        EXPECT_EQ(f.DescVl->text(), QStringLiteral("100,00"));
        EXPECT_EQ(f.LblTotal->text(), QStringLiteral("900,00"));
        // Setting the text moves no focus, so the exit handler is called by hand. 15 % of 1000 is
        // 150, which leaves 850.
        f.DescPerc->setText(QStringLiteral("15"));
        f.DescPercExit();
        EXPECT_EQ(f.DescVl->text(), QStringLiteral("150,00"));
        EXPECT_EQ(f.LblTotal->text(), QStringLiteral("850,00"));
        // The other direction: 200 out of 1000 is 20 %. This form is then dropped without
        // confirming, so the buffer keeps its 10 % for the next block.
        f.DescVl->setText(QStringLiteral("200"));
        f.DescvlExit();
        EXPECT_EQ(f.DescPerc->text(), QStringLiteral("20,0000"));
    }
    {
        // Confirming what it opened with changes nothing and is no confirmation.
        TFrmDesc f(QStringLiteral("000001"));
        f.BtnOKClick();
        EXPECT_EQ(f.modalResult(), int(nvx::ui::mrCancel));
        EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("PRUNIT")].asFloat(), 90);
    }

    novoPedido();
    // The two items start with different discounts, 0 and 10 %, so the result shows whether the
    // new one replaces or adds.
    item("000001", 3, 10, 10);
    item("000002", 1, 20, 18);
    TFrmDesc f(QStringLiteral("000001"));
    f.DescPerc->setText(QStringLiteral("15"));
    f.DescPercExit();
    f.BtnOKClick();
    EXPECT_EQ(f.modalResult(), int(nvx::ui::mrOk));
    dm_->AuxPed.first();
    // 10 less 15 % is 8.50, and three units make 25.50.
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("PRUNIT")].asFloat(), 8.5);
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("VALOR")].asFloat(), 25.5);
    dm_->AuxPed.next();
    // The second item goes from 10 to 15 %, counted on its list price: 20 becomes 17. Taken on top
    // of the old price of 18 it would be 15.30.
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("DESCONTO")].asFloat(), 15);
    EXPECT_DOUBLE_EQ(total("TOTALLIQ"), 25.5 + 17);
    EXPECT_DOUBLE_EQ(total("TOTALNF"), 25.5 + 17);
}

// Two ways to be stopped: the company's maximum discount, which keeps the dialog open for another
// try, and the minimum margin, where an administrator is asked. In neither may an item change.
TEST_P(ItensPedidoTest, TheGeneralDiscountRefusesWithoutTouchingAnyItem)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    novoPedido();
    item("000001", 1, 60, 60);
    item("000002", 1, 20, 20);
    // Maximum discount 10: 10.01 refused for the user, kept open.
    empresa("DESCMAX", 10.0);
    {
        ScopedUi ui;
        TFrmDesc f(QStringLiteral("000001"));
        // One hundredth above the limit, to pin down the boundary.
        f.DescPerc->setText(QStringLiteral("10,01"));
        f.DescPercExit();
        f.BtnOKClick();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Desconto acima do permitido"));
        // mrNone means that the dialog has not ended, so the user can still correct the
        // percentage.
        EXPECT_EQ(f.modalResult(), int(nvx::ui::mrNone));
    }
    // Takes the discount limit out of the way, so the question further down can only come from the
    // margin.
    empresa("DESCMAX", 0.0);
    // The second product's cost 5 against a minimum margin of 2: 20 at 50 % gives 10,
    // a margin of 2 that passes; the first at cost 10 gives 30, a margin of 3. At 80 %
    // the second is at 4, margin 0.8: an administrator answering No changes nothing.
    exec(QStringLiteral("UPDATE BASE SET MARGEM = 2"));
    // Reopened so that Base holds the new margin, which was written by plain SQL.
    dm_->Base.close();
    dm_->Base.open();
    administrador(true);
    ScopedUi ui;
    ui.answer(nvx::ui::No);
    TFrmDesc f(QStringLiteral("000001"));
    // At 80 % the first item fails as well: 60 becomes 12, and 12 over a cost of 10 is 1.2, below
    // the margin of 2.
    f.DescPerc->setText(QStringLiteral("80"));
    f.DescPercExit();
    f.BtnOKClick();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Desconto acima da margem permitida. Continuar?"));
    // After the No both items keep discount 0, so the total stays at 60 + 20 = 80.
    for (dm_->AuxPed.first(); !dm_->AuxPed.eof(); dm_->AuxPed.next())
        EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("DESCONTO")].asFloat(), 0);
    EXPECT_DOUBLE_EQ(total("TOTALLIQ"), 80);
}

// The typed code LISTA has a meaning of its own only in some operations: a purchase treats it as
// ordinary search text, a sale opens the choice of a list and brings in its items.
TEST_P(ItensPedidoTest, ListaOpensTheListsOnlyUnderItsCodes)
{
    // The list belongs to party ES0001 and holds one item: 2 units at 40 on a list price of 50. No
    // discount is given here, so the 20 % checked below follows from the two prices.
    exec(QStringLiteral("INSERT INTO CTRLISTA (NPED, CLIFORN, SERIE, OBS) VALUES (3, 'ES0001', '5 ANO', 'LEVAR CAPA')"));
    exec(QStringLiteral("INSERT INTO LISTA (NREG, NPED, NBOOK, QTDE, DI, SHORTN, FILIAL, PRLISTA, PRUNIT) VALUES "
                        "(1, 3, '000001', 2, 'D', 'EDUM', '', 50, 40)"));
    int escolhas = 0;
    // Stands in for the list screen and picks list 3 at once. The counter shows whether the screen
    // was asked for, and the check inside shows that it opens for choosing, with its include
    // button disabled.
    core::registraEscolha(QStringLiteral("TFrmLista"), [&escolhas](const core::PresetTela& p, QWidget*) {
        ++escolhas;
        EXPECT_FALSE(p.valor(QStringLiteral("BtnIncluir"), QStringLiteral("Enabled")).toBool());
        return QVariantMap{{QStringLiteral("NPED"), 3}};
    });
    // A purchase searches for a product coded LISTA.
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    {
        TFrmPed f;
        ScopedUi ui;
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("LISTA"));
        drv::click(f, QStringLiteral("BtnPesqtit"));
        // The chooser was not opened and the plain search found nothing with that code.
        EXPECT_EQ(escolhas, 0);
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não foram encontrados itens com estes critérios!"));
    }
    // A sale adds the list's items, checks their stock and notes the list.
    estoque("000001", 1, 0, 0);
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    ScopedUi ui;
    ui.answer(nvx::ui::Yes); // 2 wanted, 1 in stock: kept
    // The space before the code is deliberate: it must not keep the code from being recognised.
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral(" LISTA"));
    drv::click(f, QStringLiteral("BtnPesqtit"));
    EXPECT_EQ(escolhas, 1);
    // Stops the test if the item did not arrive, as the lines below read the current record.
    ASSERT_EQ(DM->AuxPed.recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->AuxPed[QStringLiteral("DESCONTO")].asFloat(), 20);
    EXPECT_EQ(f.TNF->text(), QStringLiteral("80,00"));
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("000001 DOM CASMURRO\rEstoque: 1 - Reservas: 0  = Saldo: 1\r"
                                                        "Quantidade a incluir: 2\r")));
    // The note joins the school's name and the list's SERIE on the first line and puts the list's
    // own OBS on the next.
    EXPECT_EQ(f.vOBSNF, QStringLiteral("LISTA: ESCOLA - 5 ANO\r\nLEVAR CAPA"));
    EXPECT_TRUE(f.TemLista);
    EXPECT_TRUE(f.EdtCod->text().isEmpty());
}

// The code GERAR leads through two dialogs, first the product registration and then the item
// dialog for the product just registered. The two handlers are used up in the order in which they
// are queued.
TEST_P(ItensPedidoTest, GerarRegistersAProductAndSearchesForIt)
{
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    TFrmPed f;
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        // The cast to a reference throws if another dialog opens, so a wrong screen cannot pass
        // unnoticed. The handler then sets what the registration would leave behind, naming
        // 000002, which is already in the table and can be found by the search.
        auto& cad = dynamic_cast<catalog::TFrmCadLv&>(d);
        EXPECT_TRUE(cad.SoIncluir);
        cad.Selecionado = true;
        cad.vNbook = QStringLiteral("000002");
        return int(nvx::ui::mrOk);
    });
    QString produto;
    // Cancels the item, yet the entry row must be cleared all the same.
    ui.onModal([&produto](QDialog& d) {
        produto = drv::text(d, QStringLiteral("Nbook"));
        EXPECT_EQ(d.windowTitle(), u8("Inclusão"));
        return int(nvx::ui::mrCancel);
    });
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("GERAR"));
    drv::click(f, QStringLiteral("BtnPesqtit"));
    EXPECT_EQ(produto, QStringLiteral("000002"));
    EXPECT_TRUE(f.EdtCod->text().isEmpty()); // the entry row is reset after the dialog
}

// Items that reach the buffer without passing through the dialog are checked afterwards, one by
// one. Those refused are taken out again and the header follows.
TEST_P(ItensPedidoTest, ItemsArrivingInBulkAreComparedWithTheBranchStock)
{
    // The balance is 5 + 1 - 2 = 4. The item with 4 units fits exactly and raises no question, the
    // one with 5 does not.
    estoque("000001", 5, 1, 2);
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    item("000001", 4, 50, 50);
    item("000001", 5, 50, 50);
    item("000002", 1, 20, 20); // no stock row in the branch
    ScopedUi ui;
    // The No belongs to the item of 5 units and the Yes to 000002, so 4 + 1 = 5 units remain.
    ui.answer(nvx::ui::No);
    ui.answer(nvx::ui::Yes);
    // item() leaves the cursor on the last record it added, so it is moved back before the check.
    DM->AuxPed.first();
    f.ChecaIncSemEstoque();
    // Two questions for three items: the one that fits is not mentioned. The test stops here on
    // another count, because the next lines index both texts.
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[0].startsWith(QStringLiteral("000001 T000001\rEstoque: 6 - Reservas: 2  = Saldo: 4")));
    EXPECT_TRUE(ui.texts()[1].startsWith(QStringLiteral("000002 T000002\rEstoque: 0 - Reservas: 0  = Saldo: 0")));
    EXPECT_EQ(DM->AuxPed.recordCount(), 2);
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("QTDE")].asInteger(), 5);

    // The company blocks it: only an administrator is asked.
    empresa("BLOQNDISP", true);
    item("000001", 5, 50, 50);
    DM->AuxPed.first();
    // Drops the earlier questions, so that the check below looks only at the second run.
    ui.clearMessages();
    f.ChecaIncSemEstoque();
    // An error, not a question: this user is no administrator and gets no choice. Both the new
    // item of 5 units and 000002, accepted before, are removed.
    EXPECT_EQ(ui.messages().back().icon, nvx::ui::Icon::Error);
    EXPECT_EQ(DM->AuxPed.recordCount(), 1); // the blocked ones are gone, the one that passes stays
}

// CalcPesoLiq sums quantity times product weight into PLIQ and refuses when a product has no
// weight. TemNegativo finds quantities that cannot be sold, zero among them.
TEST_P(ItensPedidoTest, NetWeightAndQuantitiesOfTheItems)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    item("000001", 3, 50, 50);
    item("000002", 2, 20, 20);
    ScopedUi ui;
    EXPECT_TRUE(f.CalcPesoLiq());
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("PLIQ")].asString().replace(',', '.').toDouble(), 0.95);
    EXPECT_FALSE(f.TemNegativo());
    // This one item serves both checks: its product has weight 0 and its quantity is 0.
    item("000003", 0, 30, 30);
    EXPECT_FALSE(f.CalcPesoLiq());
    EXPECT_EQ(ui.lastText(), QStringLiteral("O produto 000003 - T000003\restá sem peso cadastrado. Corrija ante de continuar"));
    // The failed run leaves the earlier weight in place and writes no partial sum.
    EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("PLIQ")].asString().replace(',', '.').toDouble(), 0.95);
    EXPECT_TRUE(f.TemNegativo());
    // The cursor is left on the offending item, so the screen can point to it.
    EXPECT_EQ(DM->AuxPed[QStringLiteral("NBOOK")].asString(), QStringLiteral("000003"));
}

// Removing only marks the item with ST "E". The filter then hides it from the grid and from the
// record count, while the row itself stays available in the buffer.
TEST_P(ItensPedidoTest, ARemovedItemLeavesTheGridAndTheTotalsButStaysInTheBuffer)
{
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    item("000001", 1, 50, 50);
    item("000002", 2, 20, 20);
    // The items went straight into the buffer, so the screen is brought up to date before its
    // button is used.
    f.ConfiguraTela();
    DM->AuxPed.first();
    ScopedUi ui;
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(DM->AuxPed.recordCount(), 1);
    EXPECT_EQ(f.Grid->model()->rowCount(), 1);
    // The first item's 50 is gone and 2 * 20 remains.
    EXPECT_EQ(f.TNF->text(), QStringLiteral("40,00"));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
    // With the filter off the removed item can be seen again and located by its mark.
    DM->AuxPed.setFiltered(false);
    EXPECT_EQ(DM->AuxPed.recordCount(), 2);
    EXPECT_TRUE(DM->AuxPed.locate(QStringLiteral("ST"), QStringLiteral("E")));
    EXPECT_EQ(DM->AuxPed[QStringLiteral("NBOOK")].asString(), QStringLiteral("000001"));
}

// An import purchase: the taxes and the declaration of each item, the declaration kept
// in the cache until the operation is posted.
TEST_P(ItensPedidoTest, AnImportItemTakesItsTaxesAndDeclaration)
{
    // The supplier's state is EX, which makes the item take the EXTERIOR code of the operation,
    // 3102, and not 1102 or 2102.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ESTADO) VALUES ('800001', 'F', 'BOOKS INC', 'EX')"));
    exec(QStringLiteral("INSERT INTO TPOP (CODIGO, NOME, ES, ESTADO, FORA, EXTERIOR) VALUES "
                        "('6', 'COMPRA', 'E', '1102', '2102', '3102')"));
    exec(QStringLiteral("INSERT INTO TABICMS (CODIGO) VALUES ('SP')"));
    // The product type supplies the tax data the dialog proposes: CSTNAC appears in DBCST and
    // CLASSFISC ends up in the item's NCM.
    exec(QStringLiteral("UPDATE TIPO_PRODUTO SET UN = 'UN', CLASSFISC = '49019900', ORIGEM = '1', CSTNAC = '00'"));
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    contexto().vES = QStringLiteral("E");
    novoPedido();
    // parte() opens its party as a customer, "C". This one is a supplier, so it is opened here as
    // "F".
    Bib::AbreCliforn(QStringLiteral("F"), QStringLiteral("800001"));
    escolhido("000001");
    dm_->Tipo_Produto.close();
    dm_->Tipo_Produto.open();
    // The type was changed by plain SQL, so the dataset is reopened and then placed on type L, the
    // one of product 000001.
    dm_->Tipo_Produto.locate(QStringLiteral("CODIGO"), QStringLiteral("L"));
    dm_->qryUF.close();
    // Types into a field of the tax pages, on its page.
    const auto digita = [](QDialog& d, const QString& campo, const QString& valor) {
        // The page of the field is brought to the front first, as a field on another page would be
        // hidden. This relies on the field's direct parent being the page itself.
        auto& f = dynamic_cast<TFrmAltPed&>(d);
        f.PGImportacao->setCurrentWidget(drv::child<QWidget>(d, campo).parentWidget());
        drv::setText(d, campo, valor);
    };
    // The addition number is a parameter so that the first attempt can be wrong. The other entries
    // stay in the dialog and need no retyping.
    const auto declaracao = [&digita](QDialog& d, const char* adicao) {
        // Dates are typed day first, so 01/12/2026 is stored as 1 December. The registration
        // number is typed with punctuation and stored as digits only.
        const std::pair<const char*, const char*> campos[] = {
            {"DbDI", "2612345678"},   {"DbDtDI", "01/12/2026"}, {"DBDtDesemb", "03/12/2026"}, {"DbLocal", "SANTOS"},
            {"DbCodExp", "EXP1"},     {"DbAdicao", adicao},      {"DBSeqAdicao", "1"},        {"DBCodFab", "FAB1"},
            {"edtCNPJAdquirente", "11.222.333/0001-81"}, {"DBFrete", "7,5"}};
        for (const auto& [campo, valor] : campos)
            digita(d, QString::fromLatin1(campo), QString::fromLatin1(valor));
        digita(d, QStringLiteral("DbUF"), QStringLiteral("SP"));
        digita(d, QStringLiteral("dblkpcmxUFAdquirente"), QStringLiteral("SP"));
    };
    {
        TFrmAltPed f;
        f.setWindowTitle(u8("Inclusão"));
        f.vCF = QStringLiteral("800001");
        f.vOP = QStringLiteral("6");
        ScopedUi ui;
        ui.onModal([&](QDialog& d) {
            EXPECT_EQ(d.height(), 550);
            EXPECT_FALSE(f.PGImportacao->isHidden());
            EXPECT_EQ(f.DBCST->text(), QStringLiteral("00"));
            // An addition that is no number is refused before anything is written.
            declaracao(d, "1A");
            drv::click(d, QStringLiteral("BtnOK"));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(dm_->AuxPed.recordCount(), 0);
            EXPECT_EQ(ui.lastText(), u8("O número da adição e a sequência da adição devem ser números inteiros."));
            digita(d, QStringLiteral("DbAdicao"), QStringLiteral("2"));
            // With only the addition corrected, the same dialog now accepts the item.
            drv::click(d, QStringLiteral("BtnOK"));
            // -1 leaves the result alone that BtnOK has set: showModal() still returns mrOk.
            return -1;
        });
        EXPECT_EQ(f.showModal(), int(nvx::ui::mrOk));
    }
    ASSERT_EQ(dm_->AuxPed.recordCount(), 1);
    db::DataSet& item = dm_->AuxPed;
    EXPECT_EQ(item[QStringLiteral("CFOP")].asString(), QStringLiteral("3102"));
    EXPECT_EQ(item[QStringLiteral("NCM")].asString(), QStringLiteral("49019900"));
    EXPECT_DOUBLE_EQ(item[QStringLiteral("VFRETE")].asFloat(), 7.5);
    // The freight is kept on the item and also added to the header.
    EXPECT_DOUBLE_EQ(total("VLFRETE"), 7.5);
    db::DataSet& di = dm_->DI;
    ASSERT_EQ(di.recordCount(), 1);
    // NREG of the declaration equals NINT of the item. This pair is what ties the two records
    // together before anything is in the database.
    EXPECT_EQ(di[QStringLiteral("NREG")].asInteger(), item[QStringLiteral("NINT")].asInteger());
    EXPECT_EQ(di[QStringLiteral("ADICAO")].asInteger(), 2);
    EXPECT_EQ(di[QStringLiteral("CNPJ")].asString(), QStringLiteral("11222333000181"));
    // Not typed anywhere above, so this value is filled in by the dialog.
    EXPECT_EQ(di[QStringLiteral("TPVIATRANSP")].asInteger(), 1);
    EXPECT_EQ(di[QStringLiteral("DTDI")].asDate(), QDate(2026, 12, 1));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from di")), 0); // written only when posted

    // Changing the freight moves the header by the difference.
    TFrmAltPed f;
    f.setWindowTitle(u8("Alteração"));
    f.vCF = QStringLiteral("800001");
    ScopedUi ui;
    ui.onModal([&](QDialog& d) {
        // The table di is still empty, so this value can only come from the cached declaration.
        EXPECT_EQ(drv::text(d, QStringLiteral("DbAdicao")), QStringLiteral("2"));
        digita(d, QStringLiteral("DBFrete"), QStringLiteral("10"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    EXPECT_EQ(f.showModal(), int(nvx::ui::mrOk));
    // The header goes from 7.50 to 10. Adding the new freight without taking off the old would
    // give 17.50.
    EXPECT_DOUBLE_EQ(total("VLFRETE"), 10);
    // The goods are one unit at list 60 less 40 %, that is 36.
    EXPECT_DOUBLE_EQ(total("TOTALNF"), 36 + 10);
    // The change reuses the declaration of the item and does not add a second one.
    EXPECT_EQ(dm_->DI.recordCount(), 1);
}

// The checks the order screen makes before a new item reaches the dialog.
TEST_P(ItensPedidoTest, TheInclusionChecksComeBeforeTheDialog)
{
    // The currency is what makes 000001 count as an imported product here.
    exec(QStringLiteral("UPDATE LIVROS SET MOEDA = 'US$' WHERE NBOOK = '000001'"));
    struct Caso {
        const char* nome;
        const char* op, *tipoCF;
        double cambio;
        bool exame;
        const char* operacao;
        const char* pergunta; // "" none
    };
    // A rate of exactly 1 is taken as not typed and 1.0001 is already enough. Only an inclusion
    // asks: the last row has the product on exam too, and a change goes straight to the dialog.
    const Caso casos[] = {
        {"imported at rate 1", "Compra", "FF", 1, false, "Inclusão",
         "Você vai incluir um produto importado sem ter digitado\ro valor do câmbio na entrada da Nota. Continuar?"},
        {"imported at rate 1.0001", "Compra", "FF", 1.0001, false, "Inclusão", ""},
        {"on exam with the customer", "Venda", "CL", 1, true, "Inclusão",
         "O cliente possui este produto em exame/reserva.\rIncluir, mantendo o exame/reserva anterior?"},
        {"a change checks nothing", "Venda", "CL", 1, true, "Alteração", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        operacao(u8(c.op), QString::fromLatin1(c.tipoCF));
        TFrmPed f;
        f.vCambio = Currency::fromDouble(c.cambio);
        // Created anew for each case, so an exam from the previous row cannot leak in. It stays
        // empty unless the row asks for one.
        dm_->AxExame.createDataSet();
        if (c.exame)
            dm_->AxExame.appendRecord({});
        if (c.exame) {
            dm_->AxExame.edit();
            dm_->AxExame[QStringLiteral("nbook")] = QStringLiteral("000001");
            dm_->AxExame.post();
        }
        // Gives the change case an item to work on.
        item("000001", 1, 50, 50);
        escolhido("000001");
        ScopedUi ui;
        // A row queues either the answer to its question or the handler for the dialog. After a No
        // the dialog must not open, and aberto shows that.
        if (*c.pergunta)
            ui.answer(nvx::ui::No);
        bool aberto = false;
        if (!*c.pergunta)
            ui.onModal([&aberto](QDialog&) {
                aberto = true;
                return int(nvx::ui::mrCancel);
            });
        f.EdtTit->setText(QStringLiteral("CASMURRO"));
        f.IncAltPed(u8(c.operacao), QStringLiteral("L"), QStringLiteral("000001"));
        // Opened dialogs are recorded in the same list with another kind. If the first entry is
        // not a message, no question came before the dialog, which counts as an empty text.
        EXPECT_EQ(ui.messages().empty() || ui.messages()[0].kind != QLatin1String("message") ? QString()
                                                                                           : ui.messages()[0].text,
                  u8(c.pergunta));
        EXPECT_EQ(aberto, !*c.pergunta);
        // A refusal leaves the entry as typed; the dialog resets it.
        EXPECT_EQ(f.EdtTit->text(), *c.pergunta ? QStringLiteral("CASMURRO") : QString());
    }
}

// The code PEDIDO copies the items of a saved order into the current one. The stock check
// afterwards covers only the items that the copy brought.
TEST_P(ItensPedidoTest, ACopiedOrderChecksTheStockOfTheCopiedItemsOnly)
{
    // With stock 0 both the earlier item and the copied one would fail, so a single question
    // proves that the earlier one was left out.
    estoque("000001", 0, 0, 0);
    exec(QStringLiteral("INSERT INTO ORC (NREG, NPED, NBOOK, QTDE, DI, SHORTN, FILIAL, PRLISTA, PRUNIT, DESCONTO) "
                        "VALUES (1, 5, '000001', 2, 'D', '', '', 50, 45, 10)"));
    // Stands in for the copy screen and names the source: order 5 in the table orc.
    core::registraEscolha(QStringLiteral("TFrmCopiaPedido"), [](const core::PresetTela&, QWidget*) {
        return QVariantMap{{QStringLiteral("TABELA"), QStringLiteral("orc")}, {QStringLiteral("NPED"), 5}};
    });
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    item("000001", 1, 50, 50); // already in the order, also without stock
    ScopedUi ui;
    ui.answer(nvx::ui::No);
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("PEDIDO"));
    drv::click(f, QStringLiteral("BtnPesqtit"));
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Quantidade a incluir: 2")));
    EXPECT_EQ(DM->AuxPed.recordCount(), 1); // the copied item refused, the earlier one kept
    // The refused item's 2 * 45 = 90 is out of the total again and only the earlier 50 remains.
    EXPECT_EQ(f.TNF->text(), QStringLiteral("50,00"));
}

TEST_P(ItensPedidoTest, InstalmentsNotesAndGridOrderFollowTheScreen)
{
    {
        // The note the screen writes for an exam is not the user's.
        operacao(QStringLiteral("Exame"), QStringLiteral("CL"));
        // Saving stays disabled on a fresh order, even though the screen itself has put text into
        // the note.
        TFrmPed exame;
        EXPECT_FALSE(exame.BtnGravar->isEnabled());
    }
    operacao(u8("Orçamento"), QStringLiteral("CL"));
    TFrmPed f;
    item("000001", 1, 50, 50);
    item("000002", 2, 20, 10);
    f.ConfiguraTela();
    // Instalments go to the header; a text that is no number keeps the last value.
    f.DBParc->setText(QStringLiteral("3"));
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("PARC")].asInteger(), 3);
    {
        ScopedUi ui;
        f.DBParc->setText(QStringLiteral("3x"));
        EXPECT_EQ(ui.messages().size(), 1u);
    }
    // The rejected "3x" raised one message and left the 3 from before.
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("PARC")].asInteger(), 3);
    // A typed note makes the order worth saving.
    f.BtnGravar->setEnabled(false);
    // The button was disabled just above, because only then does its state show the effect of the
    // typed text.
    f.Memo1->insertPlainText(QStringLiteral("Entrega em 10 dias"));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
    // The "Valor" title orders the items by value.
    f.GridTitleClick(7);
    // 000002 is worth 2 * 10 = 20 against 50 for 000001, so ascending order moves it from second
    // place to first.
    EXPECT_EQ(DM->AuxPed.recNo(), 1);
    EXPECT_EQ(DM->AuxPed[QStringLiteral("NBOOK")].asString(), QStringLiteral("000002"));
}

// Enter in an entry field searches. Several hits open a list to pick from, the pick opens the item
// dialog, and Enter there confirms the item.
TEST_P(ItensPedidoTest, SeveralProductsFoundArePickedFromTheListAndEnterConfirmsTheItem)
{
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    TFrmPed f;
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pesquisa de Produtos"));
        // Authors are matched from the start of the name: "A" finds ASSIS and ALENCAR, while ROSA,
        // which merely contains the letter, is left out.
        EXPECT_EQ(DM->PesqLv.recordCount(), 2);
        // The choice is simply the record on which PesqLv stands when the list closes with mrOk.
        DM->PesqLv.locate(QStringLiteral("nbook"), QStringLiteral("000002"));
        return int(nvx::ui::mrOk);
    });
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(drv::text(d, QStringLiteral("Nbook")), QStringLiteral("000002"));
        drv::setText(d, QStringLiteral("DBQtde"), QStringLiteral("4"));
        drv::pressKey(drv::child<QLineEdit>(d, QStringLiteral("DBQtde")), Qt::Key_Return);
        return -1;
    });
    drv::setText(f, QStringLiteral("EdtAutor"), QStringLiteral("A"));
    drv::pressKey(*f.EdtAutor, Qt::Key_Return);
    ASSERT_EQ(DM->AuxPed.recordCount(), 1);
    EXPECT_EQ(DM->AuxPed[QStringLiteral("QTDE")].asInteger(), 4);
    EXPECT_EQ(f.TQtde->text(), QStringLiteral("4"));
    // 4 units at 000002's list price of 20, whose DISC is 0.
    EXPECT_EQ(f.TNF->text(), QStringLiteral("80,00")); // a supplier's list price, no purchase discount
    EXPECT_TRUE(f.BtnGravar->isEnabled());
    EXPECT_TRUE(f.EdtAutor->text().isEmpty());
}

// The button opens the search screen first. If that leaves several products in LvEst, the found
// list follows with the order's party, and LvEst is closed afterwards.
TEST_P(ItensPedidoTest, TheSearchScreenHandsSeveralFoundProductsToTheFoundList)
{
    QStringList vistos;
    // Stands in for the search screen by leaving all three products in LvEst, which is the case of
    // several finds.
    core::registraTela(QStringLiteral("TFrmPesq"), [&vistos](const core::PresetTela& p) {
        vistos << QStringLiteral("TFrmPesq PesqDir=") + p.valor(QString(), QStringLiteral("PesqDir")).toString();
        DM->LvEst.close();
        DM->LvEst.setSql(QStringLiteral("select * from livros"));
        DM->LvEst.open();
    });
    core::registraTela(QStringLiteral("TFrmCons"), [&vistos](const core::PresetTela& p) {
        vistos << QStringLiteral("TFrmCons vCF=") + p.valor(QString(), QStringLiteral("vCF")).toString()
                      + QStringLiteral(" MostraLista=") + p.valor(QString(), QStringLiteral("MostraLista")).toString();
    });
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    TFrmPed f;
    f.vCF = QStringLiteral("ED0001");
    drv::click(f, QStringLiteral("BtnPesq"));
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("TFrmPesq PesqDir=false"),
                                   QStringLiteral("TFrmCons vCF=ED0001 MostraLista=true")}));
    EXPECT_FALSE(DM->LvEst.active());
}

// A barcode scanner types the code into the focused field and sends Enter, book after
// book; the title field takes Enter the same way. Each Enter adds its item through the
// item dialog, confirmed with Enter, and opens no other screen: with the program's own
// screens registered, anything else opened would show up among the recorded runs.
TEST_P(ItensPedidoTest, EnterInTheEntryFieldsAddsTheItemAndOpensNothingElse)
{
    constexpr int kLidos = 10;
    for (int i = 0; i < kLidos; ++i) {
        // Padding to five digits gives codes 100000 to 100009, which do not collide with the
        // products of SetUp.
        const QString nbook = QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0'));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUPPLIER, TPPROD, SELLPR, "
                            "LIST, PRCUSTO, DISC, DESCCLI, STATCD, DI, MOEDA, ATIVO, PESO) VALUES "
                            "(?, ?, 'AUTOR', ?, 'ED0001', 'ED0001', 'L', 10, 10, 5, 0, 0, 'N', 'D', 'R$', ?, 100)"),
             {nbook, QStringLiteral("97885100000%1").arg(i, 2, 10, QLatin1Char('0')),
              QStringLiteral("LEITURA %1").arg(i), true});
        // Five in stock for one unit each, so no stock question can interrupt the scanning.
        estoque(nbook.toLatin1().constData(), 5, 0, 0);
    }
    // The screens the program registers for the order screen to open by name.
    core::limpaTelas();
    parties::registraTelas();
    catalog::registraTelas();
    consignment::registraTelas();
    shipping::registraTelas();
    sales::registraTelas();
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    TFrmPed f;
    ScopedUi ui;
    // The scanner's keys go wherever the focus is: they must find the entry field.
    const auto digita = [&f](const QString& texto) {
        for (const QChar c : texto) {
            // The focus is looked up again for each key, because a key may move it. The keys then
            // land where a scanner's would.
            QWidget* foco = f.focusWidget();
            ASSERT_NE(foco, nullptr);
            drv::pressKey(*foco, c.unicode());
        }
        drv::pressKey(*f.focusWidget(), Qt::Key_Return);
    };
    // Queues one handler for the next item dialog, so it must be called before each code is typed.
    // The window is activated and pending events are processed first, so that the dialog has a
    // focused field to take the Enter.
    const auto confirmaItem = [&ui] {
        ui.onModal([](QDialog& d) {
            d.activateWindow();
            QApplication::processEvents();
            EXPECT_EQ(d.windowTitle(), u8("Inclusão"));
            QWidget* foco = d.focusWidget();
            EXPECT_NE(foco, nullptr);
            if (foco)
                drv::pressKey(*foco, Qt::Key_Return);
            return -1;
        });
    };
    // The scanning happens inside the order screen's own modal run, and the item dialogs open
    // nested in it.
    ui.onModal([&](QDialog& d) {
        d.activateWindow();
        QApplication::processEvents();
        // Set once only. For each later book the screen itself must bring the focus back to this
        // field, as checked in the loop.
        f.EdtCod->setFocus();
        for (int i = 0; i < kLidos; ++i) {
            SCOPED_TRACE(i);
            confirmaItem();
            digita(QStringLiteral("97885100000%1").arg(i, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(f.focusWidget(), f.EdtCod);
            EXPECT_TRUE(f.EdtCod->text().isEmpty());
        }
        // A title typed into its field, then Enter there.
        f.EdtTit->setFocus();
        confirmaItem();
        digita(QStringLiteral("DOM CASMURRO"));
        // Closes the order screen without saving. The form still exists, so the buffer can be read
        // below.
        return int(nvx::ui::mrCancel);
    });
    f.showModal();
    // Ten scanned books plus the one found by title, at one unit each.
    EXPECT_EQ(DM->AuxPed.recordCount(), kLidos + 1);
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("QTDE")].asInteger(), kLidos + 1);
    // The order screen and one item dialog per book, nothing else.
    QStringList abertas;
    for (const auto& m : ui.messages())
        abertas << m.kind + QLatin1Char(' ') + m.text;
    QStringList esperadas{QStringLiteral("modal FrmPed")};
    // Runs up to and including kLidos, as the title entry opens one more dialog. Order matters
    // too: the order screen must be first, followed by eleven item dialogs.
    for (int i = 0; i <= kLidos; ++i)
        esperadas << QStringLiteral("modal FrmAltPed");
    EXPECT_EQ(abertas, esperadas);
}

// TEST_P only defines the tests, which do not run until the suite is instantiated.
NVX_INSTANTIATE_DB_TEST(ItensPedidoTest);

} // namespace
