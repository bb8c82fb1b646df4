// The pending-items dialog as the order screen opens it, offscreen: the pick of each
// kind of list into the item buffer, the stock and price rules and their refusals, the
// search, the substitution, the printed available list and the order screen's hidden
// run. Both engines.
#include "consignment/registroauxer.h"
#include "consignment/tfrmauxer.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmmodrel.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/telapedidotest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::consignment::TFrmAuxER;
using nvx::core::DM;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// One row of a pending list, in the order the tests fill it. nreg also sets the row's order
// number, 500 + nreg in pendente(), so a row with nreg 9 belongs to order 509. The members after
// nreg have defaults, and a test names them only when its case depends on them.
struct Pendente {
    const char* nbook;
    int qtde;
    int disp;          // as the list read it
    double prlista, prunit, sellpr, list;
    int nreg;
    const char* op = "1";
    int nf = 0;
    bool travapr = false;
    const char* isbn = "9788535902778";
};

// Fixture for a run of the dialog: tela() prepares the operation, pendente() fills the list that
// the operation reads, abre() opens the dialog and plays the steps, and itens() and pendenteDe()
// read the outcome. The lists and the item buffer live in the shared DM and not in the fixture, so
// a test that loops over cases has to clear what one round leaves for the next.
class AuxERTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        consignment::registraAuxER();
        core::principal().vFilial = QStringLiteral("001");
        exec("insert into empresa (filial, nfe, estado, altprdevff) values ('001', ?, 'SP', ?)", {true, false});
        // The company row was inserted by SQL, past the dataset, so Empr is reopened to read it.
        reabre({&dm_->Empr});
        // Both books cost 50 in the catalog. The ISBN is a fixed prefix of eight digits plus the
        // last five of the code, so 000020 gets 9788535900020, the value the substitution test
        // expects.
        for (const char* nbook : {"000010", "000020"})
            exec("insert into livros (nbook, isbn1, title, author, moeda, list, sellpr) values (?, ?, ?, 'AUTOR', 'R$', 50, 50)",
                 {QString::fromLatin1(nbook), QString(QStringLiteral("97885359") + QString::fromLatin1(nbook).right(5)),
                  QString(QStringLiteral("LIVRO ") + QString::fromLatin1(nbook))});
    }
    // The order screen of the operation named `op`, for the party.
    void tela(const char* op, const char* tipoCF, const char* es)
    {
        operacao(QString::fromUtf8(op), QString::fromLatin1(tipoCF));
        core::contexto().vES = QString::fromLatin1(es);
        tela_ = sales::CriaTelaPedido();
        ASSERT_TRUE(tela_);
        tela_->vCF = QStringLiteral("C00001");
    }
    // Inserts a row for branch 001, the one SetUp makes current, and doesn't update an existing
    // one. A test that changes the stock of a product between cases must delete the old row first.
    void estoque(const char* nbook, int disp, const char* local = "")
    {
        exec("insert into estoque (nbook, filial, disp, locest) values (?, '001', ?, ?)",
             {QString::fromLatin1(nbook), disp, QString::fromLatin1(local)});
    }
    // Any name other than AxReserva and AxDevFF gives AxExame, so a misspelt name silently works
    // on the exam list.
    static db::MemDataSet& lista(const char* nome)
    {
        return QByteArray(nome) == "AxReserva" ? DM->AxReserva : QByteArray(nome) == "AxDevFF" ? DM->AxDevFF : DM->AxExame;
    }
    static void pendente(const char* nome, const Pendente& p)
    {
        db::MemDataSet& l = lista(nome);
        // Only the first row of a test creates the list; later calls append to it. A list left
        // open by an earlier case would therefore keep its old rows.
        if (!l.active())
            l.createDataSet();
        l.append();
        l[QStringLiteral("nbook")] = QString::fromLatin1(p.nbook);
        l[QStringLiteral("title")] = QStringLiteral("LIVRO ") + QString::fromLatin1(p.nbook);
        l[QStringLiteral("author")] = QStringLiteral("AUTOR");
        l[QStringLiteral("isbn1")] = QString::fromLatin1(p.isbn);
        l[QStringLiteral("qtde")] = p.qtde;
        l[QStringLiteral("disp")] = p.disp;
        l[QStringLiteral("prlista")] = p.prlista;
        l[QStringLiteral("prunit")] = p.prunit;
        l[QStringLiteral("sellpr")] = p.sellpr;
        l[QStringLiteral("list")] = p.list;
        l[QStringLiteral("nreg")] = p.nreg;
        l[QStringLiteral("op")] = QString::fromLatin1(p.op);
        l[QStringLiteral("moeda")] = QStringLiteral("R$");
        l[QStringLiteral("di")] = QStringLiteral("D");
        l[QStringLiteral("shortn")] = QStringLiteral("EDUM");
        // The supplier list spells the field in lower case and the other two in capitals. The
        // number follows from nreg, which lets a test predict it: nreg 2 is order 502 in the
        // filter test.
        l[QByteArray(nome) == "AxDevFF" ? QStringLiteral("nped") : QStringLiteral("NPED")] = 500 + p.nreg;
        // The three lists don't share all their fields, so NF and travapr are written only where
        // the list has them.
        if (l.findField(QStringLiteral("NF")))
            l[QStringLiteral("NF")] = p.nf;
        if (l.findField(QStringLiteral("travapr")))
            l[QStringLiteral("travapr")] = p.travapr;
        l.post();
    }
    // The dialog as the order screen's button opens it; `passos` runs while it is shown
    // and answers whether it was still open afterwards.
    void abre(const char* botao, const std::function<void(TFrmAuxER&)>& passos)
    {
        // Cleared first, so that a click that opens no dialog can't leave the answer of the
        // previous run in place.
        aberto_ = false;
        // The handler is set before the click because BtnAuxClick shows the dialog modally: the
        // steps run inside that call, and abre() returns after the dialog is done. The cast to a
        // reference throws if some other dialog appears. Visibility is read before the handler
        // returns, so it tells whether the steps themselves closed the dialog.
        ui_.onModal([&](QDialog& d) {
            passos(dynamic_cast<TFrmAuxER&>(d));
            aberto_ = d.isVisible();
            return -1;
        });
        tela_->BtnAuxClick(QString::fromLatin1(botao));
    }
    struct Item {
        QString nbook;
        int qtde;
        double prlista, prunit;
        int nregant;
    };
    // Copies the item buffer into plain values for comparison. It walks AuxPed from first to last
    // and so moves its cursor; code that needs a certain current row must position it again.
    static std::vector<Item> itens()
    {
        std::vector<Item> r;
        db::MemDataSet& i = DM->AuxPed;
        for (i.first(); !i.eof(); i.next())
            r.push_back({i[QStringLiteral("NBOOK")].asString(), i[QStringLiteral("QTDE")].asInteger(),
                         i[QStringLiteral("PRLISTA")].asFloat(), i[QStringLiteral("PRUNIT")].asFloat(),
                         i[QStringLiteral("NREGANT")].asInteger()});
        return r;
    }
    // Sums the quantity still pending over the rows of the list, moving its cursor as itens()
    // does. With a filter on the list, the sum covers just the rows the filter lets through.
    static int pendenteDe(const char* nome)
    {
        db::MemDataSet& l = lista(nome);
        int soma = 0;
        for (l.first(); !l.eof(); l.next())
            soma += l[QStringLiteral("qtde")].asInteger();
        return soma;
    }

    // Declared before tela_ so that it is destroyed after it: members go in reverse order, and the
    // scripted interface is still there while the order screen is torn down.
    ScopedUi ui_;
    std::unique_ptr<sales::TelaPedido> tela_;
    bool aberto_ = false;
};

// An exam return: a double click on a row with nothing pending does nothing, a typed
// quantity above the pending one or not above 0 is refused, two partial picks grow one
// item, and the last unit closes the dialog.
TEST_P(AuxERTest, PicksOfAnExamReturn)
{
    tela("Dev.Exame", "CL", "E");
    pendente("AxExame", {"000010", 0, 0, 50, 45, 50, 50, 1});
    pendente("AxExame", {"000020", 5, 0, 50, 45, 50, 50, 2});
    abre("BtnDev", [&](TFrmAuxER& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Devolução de Exame"));
        QTableView& g = drv::child<QTableView>(f, QStringLiteral("Grid"));
        DM->AxExame.first();
        f.GridIncluiClick();
        EXPECT_TRUE(itens().empty());
        DM->AxExame.locate(QStringLiteral("nbook"), QStringLiteral("000020"));
        // 6 is one more than the 5 pending; 0, -1 and the non-numeric x all meet the same refusal.
        for (const char* q : {"6", "0", "-1", "x"}) {
            drv::setText(f, QStringLiteral("EdtQtde"), QString::fromLatin1(q));
            drv::click(f, QStringLiteral("BtnOK"));
        }
        // The whole list of messages is compared, so this also proves that the double click on the
        // empty row said nothing.
        EXPECT_EQ(ui_.texts(), (QStringList{QStringLiteral("A qtde baixada não pode ser maior que a qtde original"),
                                            QStringLiteral("A quantidade não pode ser zerada ou negativa"),
                                            QStringLiteral("A quantidade não pode ser zerada ou negativa"),
                                            QStringLiteral("A quantidade não pode ser zerada ou negativa")}));
        EXPECT_TRUE(itens().empty());
        drv::setText(f, QStringLiteral("EdtQtde"), QStringLiteral("2"));
        drv::click(f, QStringLiteral("BtnOK"));
        // The list is positioned again because the first pick may have moved it. Of the 5 units 2
        // are gone, so the 3 typed next are exactly what is left.
        DM->AxExame.locate(QStringLiteral("nbook"), QStringLiteral("000020"));
        drv::setText(f, QStringLiteral("EdtQtde"), QStringLiteral("3"));
        drv::click(f, QStringLiteral("BtnOK"));
        ASSERT_EQ(itens().size(), 1u);
        EXPECT_EQ(itens()[0].qtde, 5);
        // The item keeps the nreg of the row it came from, here 2. The header must agree with the
        // two picks together: 2 + 3 = 5 units at 45 make 225.
        EXPECT_EQ(itens()[0].nregant, 2);
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("QTDE")].asInteger(), 5);
        EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 225);
        EXPECT_TRUE(f.isVisible()); // the 0 row is left
        // The remaining row gets one unit and is picked with Return on the grid instead of a
        // double click. Nothing is pending after that, which is why the dialog is expected closed
        // below.
        DM->AxExame.first();
        DM->AxExame.edit();
        DM->AxExame[QStringLiteral("qtde")] = 1;
        DM->AxExame.post();
        drv::pressKey(g, Qt::Key_Return);
    });
    EXPECT_FALSE(aberto_);
    EXPECT_EQ(itens().size(), 2u);
    EXPECT_EQ(DM->AuxPed[QStringLiteral("OPANT")].asString(), QStringLiteral("1"));
}

// Returns to a supplier against the current stock of the branch (the list says 10):
// a consignment return takes what is in stock unless the invoices are being exchanged,
// a symbolic return what is no longer in stock; an item without stock is refused.
TEST_P(AuxERTest, SupplierReturnsFollowTheCurrentStock)
{
    struct Caso {
        const char* nome;
        const char* op;
        bool troca;
        int estoque;
        int somado; // 0: refused
    };
    // With 10 pending and 4 in stock, the consignment return takes 4, the exchange takes all 10
    // and the symbolic return takes 10 - 4 = 6. The purchase return isn't cut down to 4 but
    // refused as a whole.
    const Caso casos[] = {
        {"consignment return", "Dev.Consig", false, 4, 4},
        {"exchanging the invoices", "Dev.Consig", true, 4, 10},
        {"nothing in stock", "Dev.Consig", false, 0, 0},
        {"symbolic return", "Dev S Csg", false, 4, 6},
        {"purchase return short of stock", "Dev.Compra", false, 4, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from estoque");
        estoque("000010", c.estoque);
        tela(c.op, "FF", "S");
        // The row claims 10 available whatever the stock table holds, so a dialog that trusted the
        // list instead of the table would fail the cases with 4 or 0 in stock.
        pendente("AxDevFF", {"000010", 10, 10, 50, 40, 50, 50, 7, "5"});
        abre("BtnDev", [&](TFrmAuxER& f) {
            // The option to exchange invoices is offered for the two consignment operations and
            // hidden for the purchase return.
            EXPECT_EQ(f.DevTrocaNF->isVisible(), QByteArray(c.op) == "Dev.Consig" || QByteArray(c.op) == "Dev S Csg");
            f.DevTrocaNF->setChecked(c.troca);
            DM->AxDevFF.first();
            f.GridIncluiClick();
        });
        if (c.somado == 0) {
            // No stock at all and too little stock have different messages, and a refusal has to
            // leave the 10 pending units untouched.
            EXPECT_EQ(ui_.lastText(), c.estoque == 0
                                          ? QStringLiteral("000010 - LIVRO 000010\rProduto sem estoque disponível para devolução.")
                                          : QStringLiteral("000010 AUTOR -  LIVRO 000010\rNão existe estoque disponível para "
                                                           "atender esta operação"));
            EXPECT_TRUE(itens().empty());
            EXPECT_EQ(pendenteDe("AxDevFF"), 10);
        } else {
            ASSERT_EQ(itens().size(), 1u);
            EXPECT_EQ(itens()[0].qtde, c.somado);
            // The dialog is expected to close even in the first case, where just 4 of the 10
            // pending units were taken.
            EXPECT_FALSE(aberto_);
        }
        tela_.reset();
        ui_.clearMessages();
        // Closing the lists makes pendente() create them empty in the next round. The messages are
        // cleared above for the same reason: lastText() could otherwise pass on the text of an
        // earlier case.
        for (const char* nome : {"AxExame", "AxReserva", "AxDevFF"})
            lista(nome).close();
    }
}

// Reservations sold: a price raised in the catalog brings the reserved price up at the
// same discount and warns, unless the price is locked or the order came from the web
// shop; a unit price above the list price is refused with the list and the buffer
// exactly as they were.
TEST_P(AuxERTest, ReservedPricesAndTheirRefusals)
{
    estoque("000010", 50);
    struct Caso {
        const char* nome;
        bool travapr;
        int nsite;
        double prlista, prunit;
        double lista, unit; // the item's; 0: refused
        bool aviso;
    };
    // In the first case the discount is 45 / 50 = 0.9, so the new price of 60 gives a unit price
    // of 60 x 0.9 = 54. The locked and web shop rows see the same 60 but keep 50 and 45. In the
    // last one 75 exceeds its own list price of 70.
    const Caso casos[] = {
        {"raised", false, 0, 50, 45, 60, 54, true},
        {"locked", true, 0, 50, 45, 50, 45, false},
        {"web shop", false, 7, 50, 45, 50, 45, false},
        {"unit above list", false, 0, 70, 75, 0, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tela("Venda", "CL", "S");
        tela_->vNSite = c.nsite;
        Pendente p{"000010", 3, 50, c.prlista, c.prunit, 60, 50, 9, "R"};
        p.travapr = c.travapr;
        pendente("AxReserva", p);
        // A second row keeps the list from running empty and gives the sums checked below: 3 + 1 =
        // 4 after a refusal, 4 - 2 = 2 after a pick of two.
        pendente("AxReserva", {"000020", 1, 50, 50, 50, 50, 50, 10, "R"});
        abre("BtnRes", [&](TFrmAuxER& f) {
            DM->AxReserva.first();
            drv::setText(f, QStringLiteral("EdtQtde"), QStringLiteral("2"));
            drv::click(f, QStringLiteral("BtnOK"));
        });
        if (c.lista == 0) {
            EXPECT_EQ(ui_.lastText(), QStringLiteral("000010 LIVRO 000010 Ped 509\rO Preço Unitário não pode ser maior "
                                                     "que o Preço de Lista"));
            EXPECT_TRUE(itens().empty());
            EXPECT_EQ(pendenteDe("AxReserva"), 4);
        } else {
            ASSERT_EQ(itens().size(), 1u) << ui_.texts().join('|').toStdString();
            EXPECT_DOUBLE_EQ(itens()[0].prlista, c.lista);
            EXPECT_DOUBLE_EQ(itens()[0].prunit, c.unit);
            EXPECT_EQ(pendenteDe("AxReserva"), 2);
            // Compared with the expected flag and not just looked for, so the locked and web shop
            // cases also prove that no warning appears.
            EXPECT_EQ(ui_.texts().contains(QStringLiteral("Produto com alteração de preço:\r000010")), c.aviso);
        }
        tela_.reset();
        ui_.clearMessages();
        for (const char* nome : {"AxExame", "AxReserva", "AxDevFF"})
            lista(nome).close();
    }
}

// The search: a code as a prefix, a 13-digit barcode by its ISBN body, a missing code
// said as each list says it; the order-number filter.
TEST_P(AuxERTest, SearchAndOrderFilter)
{
    tela("Dev.Exame", "CL", "E");
    pendente("AxExame", {"000010", 2, 0, 50, 45, 50, 50, 1, "1", 0, false, "8535902775"});
    pendente("AxExame", {"000020", 3, 0, 50, 45, 50, 50, 2, "1", 0, false, "8535901111"});
    abre("BtnDev", [&](TFrmAuxER& f) {
        // The rows hold ten-digit ISBNs. Without its 978 and its check digit the barcode is
        // 853590277, which begins 8535902775, the first row; the check digits differ, so comparing
        // whole codes would find nothing.
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("9788535902778"));
        drv::pressKey(*f.EdtCod, Qt::Key_Return);
        EXPECT_EQ(DM->AxExame[QStringLiteral("nbook")].asString(), QStringLiteral("000010"));
        // Finding a row also proposes its whole pending quantity, 2 here.
        EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("2"));
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("00002"));
        drv::pressKey(*f.EdtCod, Qt::Key_Return);
        EXPECT_EQ(DM->AxExame[QStringLiteral("nbook")].asString(), QStringLiteral("000020"));
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("999999"));
        drv::pressKey(*f.EdtCod, Qt::Key_Return);
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Código não localizado"));
        drv::setText(f, QStringLiteral("EdtPedido"), QStringLiteral("X1"));
        drv::click(f, QStringLiteral("BtnFiltraPedido"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Digite um código de pedido válido"));
        // Order 502 is the row with nreg 2. An empty order number, further down, takes the filter
        // off again.
        drv::setText(f, QStringLiteral("EdtPedido"), QStringLiteral("502"));
        drv::click(f, QStringLiteral("BtnFiltraPedido"));
        EXPECT_EQ(DM->AxExame.recordCount(), 1);
        drv::setText(f, QStringLiteral("EdtPedido"), QString());
        drv::click(f, QStringLiteral("BtnFiltraPedido"));
        EXPECT_EQ(DM->AxExame.recordCount(), 2);
    });
}

// A reserved product the customer wants replaced: two substitution rows and the list's
// rows rewritten with the product given instead.
TEST_P(AuxERTest, ASubstitutionLogsBothProducts)
{
    estoque("000010", 5);
    tela("Venda", "CL", "S");
    pendente("AxReserva", {"000010", 2, 5, 50, 45, 50, 50, 11, "R"});
    // Answers in place of the substitution screen. It checks that the dialog handed over the code
    // typed and the customer, then returns the product given up (antigo) and the data of the one
    // given instead.
    core::registraEscolha(QStringLiteral("TFrmSubstLv"), [](const core::PresetTela& p, QWidget*) {
        EXPECT_EQ(p.valor(QString(), QStringLiteral("vNbook")).toString(), QStringLiteral("000020"));
        EXPECT_EQ(p.valor(QString(), QStringLiteral("vCF")).toString(), QStringLiteral("C00001"));
        return QVariantMap{{QStringLiteral("antigo"), QStringLiteral("000010")}, {QStringLiteral("nbook"), QStringLiteral("000020")},
                           {QStringLiteral("title"), QStringLiteral("LIVRO 000020")}, {QStringLiteral("author"), QStringLiteral("AUTOR")},
                           {QStringLiteral("isbn1"), QStringLiteral("9788535900020")}};
    });
    abre("BtnRes", [&](TFrmAuxER& f) {
        // The Yes has to be queued before Return is pressed, because 000020 isn't in the list and
        // the search then asks its question at once.
        ui_.answer(ui::Yes);
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000020"));
        drv::pressKey(*f.EdtCod, Qt::Key_Return);
    });
    db::Query& d = DM->DifPed;
    ASSERT_TRUE(d.active());
    ASSERT_EQ(d.recordCount(), 2);
    d.first();
    // The E row is the product given up, tied to the reservation by nregant 11; the S row is the
    // one given instead, with the reserved quantity of 2 and the reserved price of 45.
    EXPECT_EQ(d[QStringLiteral("tipo")].asString() + d[QStringLiteral("nbook")].asString(), QStringLiteral("E000010"));
    EXPECT_EQ(d[QStringLiteral("nregant")].asInteger(), 11);
    d.next();
    EXPECT_EQ(d[QStringLiteral("tipo")].asString() + d[QStringLiteral("nbook")].asString(), QStringLiteral("S000020"));
    EXPECT_EQ(d[QStringLiteral("qtde")].asInteger(), 2);
    EXPECT_DOUBLE_EQ(d[QStringLiteral("PrUnitPed")].asFloat(), 45);
    DM->AxReserva.first();
    EXPECT_EQ(DM->AxReserva[QStringLiteral("nbook")].asString(), QStringLiteral("000020"));
    EXPECT_EQ(DM->AxReserva[QStringLiteral("isbn1")].asString(), QStringLiteral("9788535900020"));
    d.cancel();
    d.close();
}

// "&Disponível": the supplier rows with stock now, with their shelf and the total.
TEST_P(AuxERTest, TheAvailableListPrintsTheCurrentStock)
{
    estoque("000010", 3, "A-12");
    estoque("000020", 0);
    tela("Dev.Compra", "FF", "S");
    // The lists and the stock table contradict each other on purpose: this row says 0 available
    // but 3 are in stock, the next says 9 but none are. The invoice numbers 321 and 322 tell them
    // apart in the printed text.
    pendente("AxDevFF", {"000010", 5, 0, 50, 40, 50, 50, 1, "6", 321});
    pendente("AxDevFF", {"000020", 4, 9, 50, 40, 50, 50, 2, "6", 322});
    QString texto;
    QTemporaryDir pasta;
    // Takes the report in place of its presentation, exports it to PDF and reads the text back
    // with the pdftotext program, which must be installed where the tests run.
    TFrmAuxER::Apresenta = [&](core::TFrmModRel& r) {
        const QString pdf = pasta.filePath(QStringLiteral("d.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    abre("BtnDev", [&](TFrmAuxER& f) { drv::click(f, QStringLiteral("BtnImp")); });
    // Apresenta is static and its lambda refers to local variables of this test, so it must be
    // cleared before they go out of scope.
    TFrmAuxER::Apresenta = nullptr;
    for (const char* t : {"Produtos Disponíveis para Devolução", "Local", "Cód Barras", "A-12", "321", "Total:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("322")));
    EXPECT_EQ(DM->AxDevFF.recordCount(), 2); // the filter removed afterwards
}

// The copy of an earlier return: the dialog never shown, each product's code and
// quantity typed and its include run, item by item.
TEST_P(AuxERTest, TheHiddenRunFillsTheBufferItemByItem)
{
    estoque("000010", 10);
    estoque("000020", 10);
    tela("Dev.Compra", "FF", "S");
    pendente("AxDevFF", {"000010", 5, 10, 50, 40, 50, 50, 1, "6"});
    pendente("AxDevFF", {"000020", 4, 10, 50, 40, 50, 50, 2, "6"});
    // The presets are applied in the order given, so each code and quantity must stand before the
    // BtnOKClick() that includes them. 000020 comes first although it is second in the list, which
    // shows that the items follow the typed order.
    core::PresetTela p{QStringLiteral("TFrmAuxER"),
                       {{QString(), QStringLiteral("Visible"), false},
                        {QString(), QStringLiteral("DtsAux"), QStringLiteral("AxDevFF")},
                        {QString(), QStringLiteral("vER"), QStringLiteral("C")},
                        {QStringLiteral("EdtCod"), QStringLiteral("Text"), QStringLiteral("000020")},
                        {QStringLiteral("EdtQtde"), QStringLiteral("Text"), QStringLiteral("3")},
                        {QString(), QStringLiteral("BtnOKClick()"), true},
                        {QStringLiteral("EdtCod"), QStringLiteral("Text"), QStringLiteral("000010")},
                        {QStringLiteral("EdtQtde"), QStringLiteral("Text"), QStringLiteral("5")},
                        {QString(), QStringLiteral("BtnOKClick()"), true}}};
    core::abreTela(p, QStringLiteral("BtnPedidoAnterior"));
    const std::vector<Item> i = itens();
    ASSERT_EQ(i.size(), 2u) << ui_.texts().join('|').toStdString();
    EXPECT_EQ(i[0].nbook + QString::number(i[0].qtde), QStringLiteral("0000203"));
    EXPECT_EQ(i[1].nbook + QString::number(i[1].qtde), QStringLiteral("0000105"));
    // 3 of the 4 units of 000020 and all 5 of 000010 were taken, leaving 1.
    EXPECT_EQ(pendenteDe("AxDevFF"), 1);
}

// "Inclui &Todos" of an event return and of purchases against orders: every row, and
// the dialog closes.
TEST_P(AuxERTest, IncludeAllOfEveryKind)
{
    for (const char* op : {"Retorno Cgr", "Compra"}) {
        SCOPED_TRACE(op);
        const bool compra = QByteArray(op) == "Compra";
        tela(op, compra ? "FF" : "CL", "E");
        const char* nome = compra ? "AxDevFF" : "AxExame";
        pendente(nome, {"000010", 2, 0, 50, 45, 50, 50, 1, compra ? "P" : "E"});
        pendente(nome, {"000020", 3, 0, 50, 45, 50, 50, 2, compra ? "P" : "E"});
        abre(compra ? "BtnRes" : "BtnDev", [&](TFrmAuxER& f) { drv::click(f, QStringLiteral("BtnTodos")); });
        EXPECT_FALSE(aberto_);
        // Two items in the second round as well, not four: the buffer must start empty for each
        // operation.
        EXPECT_EQ(itens().size(), 2u);
        EXPECT_EQ(lista(nome).recordCount(), 0);
        tela_.reset();
    }
}

// Operations built through the dialog and posted: each earlier row is written off by
// the quantity picked.
TEST_P(AuxERTest, APostedOperationWritesTheEarlierRowsOff)
{
    exec("insert into base (codigo) values ('1')");
    estoque("000010", 20);
    struct Caso {
        const char* nome;
        const char* op;
        const char* tipoCF;
        const char* es;
        const char* codigo;
        const char* botao;
        const char* lista;
        const char* tabela;     // the earlier row's table
        const char* opAnterior;
        const char* movimento;  // the posting's item table
    };
    const Caso casos[] = {
        {"exam return", "Dev.Exame", "CL", "E", "3", "BtnDev", "AxExame", "movcli", "1", "movcli"},
        {"purchase return", "Dev.Compra", "FF", "S", "8", "BtnDev", "AxDevFF", "movfor", "6", "movfor"},
        {"reservation sold", "Venda", "CL", "S", "2", "BtnRes", "AxReserva", "reserva", "R", "movcli"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, prlista, prunit) values (900, '000010', 5, 0, 50, 45)")
                 .arg(QString::fromLatin1(c.tabela)));
        // The database assigns nreg, so the row just inserted is found as the highest one.
        const int nreg = conta(QStringLiteral("select max(nreg) from %1").arg(QString::fromLatin1(c.tabela)));
        tela(c.op, c.tipoCF, c.es);
        DM->AuxCtr.edit();
        DM->AuxCtr[QStringLiteral("CLIFORN")] = QStringLiteral("C00001");
        DM->AuxCtr[QStringLiteral("FPG")] = QStringLiteral("R$");
        DM->AuxCtr.post();
        // The list row carries the nreg of the table row, and that is what links them: its order
        // number, 500 + nreg, has nothing to do with the 900 stored in the table.
        pendente(c.lista, {"000010", 5, 20, 50, 45, 50, 50, nreg, c.opAnterior});
        abre(c.botao, [&](TFrmAuxER& f) {
            lista(c.lista).first();
            drv::setText(f, QStringLiteral("EdtQtde"), QStringLiteral("3"));
            drv::click(f, QStringLiteral("BtnOK"));
        });
        ASSERT_EQ(itens().size(), 1u) << ui_.texts().join('|').toStdString();
        exec("delete from axpgto");
        // The payment must match the pick, 3 x 45 = 135. It is inserted by SQL, hence the
        // reopening of AxPgto before the posting.
        exec("insert into axpgto (tipo, valor) values ('R$', 135)");
        DM->AxPgto.close();
        DM->AxPgto.open();
        sales::ArgumentosLancamento a;
        a.op = QString::fromLatin1(c.codigo);
        a.cfop = QStringLiteral("5102");
        a.natOp = QStringLiteral("OPERACAO");
        a.tabelaMov = QString::fromLatin1(c.movimento);
        // The header is created first and must yield a number above 0; the posting then returns a
        // failure with its step and cause, or nothing when it succeeds.
        ASSERT_GT(sales::CriaCtr(a.op), 0);
        const auto falha = sales::LancaOperacao(a);
        ASSERT_FALSE(falha) << falha->etapa.toStdString() << ": " << falha->causa.toStdString();
        // The earlier row started with 5 units and none written off, so exactly the 3 picked are
        // expected, not the 5 that were pending.
        EXPECT_EQ(conta(QStringLiteral("select qtbaixa from %1 where nreg = ?").arg(QString::fromLatin1(c.tabela)), {nreg}), 3);
        tela_.reset();
        ui_.clearMessages();
        for (const char* nome : {"AxExame", "AxReserva", "AxDevFF"})
            lista(nome).close();
    }
}

NVX_INSTANTIATE_DB_TEST(AuxERTest);

} // namespace
