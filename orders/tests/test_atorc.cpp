/*
 * Checks the result screen of a quote in its two modes, quote and order, by reading its labels,
 * buttons and grid while it is open. Each test writes the user, header 100 and its items with the
 * PedidosTest helpers, then calls `abre`, which runs a script inside the modal dialog. The rows
 * are written before the opening because the screen shows what it read from the database. The
 * expected counts follow from the stock: book 000001 has 5 copies and book 000002 has no stock
 * row.
 */
#include "orders/tests/fixturepedidos.h"
#include "orders/filtropedidos.h"
#include "orders/tfrmatorc.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::orders::AbreResultadoOrcamento;
using nvx::orders::TFrmAtOrc;
namespace drv = nvx::testing;

namespace {

// Adds to PedidosTest the people, addresses and books that the screen's header and grid look up,
// plus the scripted Ui that answers its questions and collects its messages.
class AtOrcTest : public nvx::testing::PedidosTest {
protected:
    void SetUp() override
    {
        PedidosTest::SetUp();
        // The customer has an empty COMPLEMENTO and the school has no address at all, so the
        // header must cope with blank parts.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ENDERECO, NUM, COMPLEMENTO, CIDADE, ESTADO, CONTATO,"
                            " TELRES, TELCOM) VALUES ('CL0001', 'C', 'LIVRARIA CENTRAL', 'RUA A', '10', '', 'SANTOS',"
                            " 'SP', 'ANA', '1111', '2222'), ('ES0001', 'C', 'ESCOLA ALFA', '', '', '', '', '', '', '', '')"));
        // NREG 5 is the number the header test writes in CTRPED.ALUNO; the row ties the student to
        // both the customer and the school.
        exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, ESCOLA, NOME, SERIE) VALUES (5, 'CL0001', 'ES0001', 'JOAO',"
                            " '5 ANO')"));
        exec(QStringLiteral("INSERT INTO ENTREGA (CODIGO, TIPO, ENDE, NUME, COMPLE, CEPE, CIDE, UFE) VALUES ('CL0001',"
                            " 'C', 'AV B', '20', 'AP 3', '11000-000', 'SAO VICENTE', 'SP')"));
        // The insert gives no NREG, so the number is read back. MAX is enough because the table
        // holds this single row.
        entrega_ = conta(QStringLiteral("SELECT MAX(NREG) FROM ENTREGA"));
        livro(QStringLiteral("000001"), QStringLiteral("LIVRO UM"));
        livro(QStringLiteral("000002"), QStringLiteral("LIVRO DOIS"));
        estoque(QStringLiteral("000001"), 5);
    }

    // Opens the result of quote `nped`, runs `roteiro` on the screen and leaves it.
    void abre(int nped, const std::function<void(TFrmAtOrc&)>& roteiro)
    {
        // Capturing `roteiro` by reference works because the dialog runs and closes before
        // AbreResultadoOrcamento returns.
        ui_.onModal([&](QDialog& d) {
            roteiro(static_cast<TFrmAtOrc&>(d));
            return 2;
        });
        AbreResultadoOrcamento(nped);
    }

    static QTableView& grade(TFrmAtOrc& f) { return drv::child<QTableView>(f, QStringLiteral("DBGrid1")); }
    static void clicaDuplo(TFrmAtOrc& f, int linha)
    {
        // Column 1 is used because column 0, which holds the mark, is hidden in order mode. The
        // row is made current first, as a real double click would do, and then the signal is
        // emitted directly.
        grade(f).setCurrentIndex(grade(f).model()->index(linha, 1));
        Q_EMIT grade(f).doubleClicked(grade(f).model()->index(linha, 1));
    }

    nvx::testing::ScopedUi ui_;
    // The NREG of the delivery address, written in CTRPED.ENTREGA by the cases that have one.
    int entrega_ = 0;
};

// The header: without student nor delivery the title stays "Entrega:" and the line
// empty; a student makes it "Aluno:" with name, school and grade; a delivery address
// replaces that line (the delivery step runs last). The quote line and the event
// order label.
TEST_P(AtOrcTest, HeaderWithAndWithoutStudentAndDelivery)
{
    usuario(true);
    // One header to try: the student's number (0 for none), whether it has the delivery address,
    // and the title and line expected.
    struct Caso {
        int aluno;
        bool entrega;
        const char* titulo;
        const char* linha;
    };
    // The last case has both: the title stays "Aluno:" from the student while the line is the
    // delivery address, so the two steps write different labels and only the line is replaced.
    for (const Caso& c : {Caso{0, false, "Entrega:", ""}, Caso{5, false, "Aluno:", "JOAO / ESCOLA ALFA / 5 ANO"},
                          Caso{0, true, "Entrega:", "AV B 20 AP 3 11000-000 SAO VICENTE SP"},
                          Caso{5, true, "Aluno:", "AV B 20 AP 3 11000-000 SAO VICENTE SP"}}) {
        SCOPED_TRACE(c.linha);
        // Each round writes header 100 again, so the previous one has to go.
        exec(QStringLiteral("DELETE FROM CTRPED"));
        cabecalho(100, QStringLiteral("O"), QString());
        exec(QStringLiteral("UPDATE CTRPED SET ALUNO=?, ENTREGA=?, INSTITUICAO='ES0001', NARQ=77 WHERE NPED=100"),
             {c.aluno, c.entrega ? entrega_ : 0});
        abre(100, [&](TFrmAtOrc& f) {
            EXPECT_EQ(drv::text(f, QStringLiteral("LblEntregaT")), QString::fromUtf8(c.titulo));
            EXPECT_EQ(drv::text(f, QStringLiteral("LblEntrega")), QString::fromUtf8(c.linha));
            EXPECT_EQ(drv::text(f, QStringLiteral("NomeCliente")), QStringLiteral("Cliente: CL0001 LIVRARIA CENTRAL"));
            // The empty COMPLEMENTO leaves no double space between the number and the city.
            EXPECT_EQ(drv::text(f, QStringLiteral("EndCliente")), QStringLiteral("Endereço: RUA A 10 SANTOS SP"));
            EXPECT_EQ(drv::text(f, QStringLiteral("Contato")), QStringLiteral("Contato: ANA 1111 2222"));
            EXPECT_EQ(drv::text(f, QStringLiteral("NOrc")), QStringLiteral("Orçamento: 100 01/03/24"));
            EXPECT_EQ(drv::text(f, QStringLiteral("nnvfair")), QStringLiteral("#nvfair: 77"));
            // cabecalho writes NSITE 0, which means no web-shop order, so the panel is hidden.
            // isHidden() asks about the panel itself, whatever the state of its parents.
            EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("PainelSite")).isHidden());
        });
    }
}

// A web-shop order authorised earlier: the panel with its fields, the card number
// masked, the down payment the order's whole value; a document that is not a card
// number shows as it is; the list of such orders masks the same way.
TEST_P(AtOrcTest, WebShopPanelMasksTheCardAndTakesTheWholeValue)
{
    usuario(true);
    exec(QStringLiteral("INSERT INTO STSITE (CODIGO, NOME) VALUES (3, 'PAGO')"));
    exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('TR001', 'TRANSPORTADORA X')"));
    // The authorisation is on 2 March while cabecalho dates the order 1 March, so the date labels
    // below tell which of the two is shown.
    cabecalho(100, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0001"), momento(2));
    // VLPED is 123.45 while the only item is worth 10, so the down payment checked below can only
    // match if it comes from the header.
    exec(QStringLiteral("UPDATE CTRPED SET NSITE=555, NDOCTO='4111111111111234', FPG='CC', PARC=3, AUTORIZA='AUT9',"
                        " VLPED=123.45, STSITE=3, TRANSP='TR001', COMPL='X', VALIDADE='12/26' WHERE NPED=100"));
    item("ORC", 100, QStringLiteral("000001"), 1, QStringLiteral("R"));
    abre(100, [](TFrmAtOrc& f) {
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("PainelSite")).isHidden());
        EXPECT_EQ(drv::text(f, QStringLiteral("NSITE")), QStringLiteral("555"));
        // Sixteen digits become twelve asterisks and the last four digits.
        EXPECT_EQ(drv::text(f, QStringLiteral("NDOCTO")), QStringLiteral("************1234"));
        EXPECT_EQ(drv::text(f, QStringLiteral("FPG")), QStringLiteral("3 CC"));
        EXPECT_EQ(drv::text(f, QStringLiteral("STATUS")), QStringLiteral("3 - PAGO"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Transp")), QStringLiteral("TRANSPORTADORA X"));
        EXPECT_EQ(drv::text(f, QStringLiteral("AUTORIZACAO")), QStringLiteral("AUT9 02/03/24"));
        // Despite its caption, this label shows the authorisation date, not DTPED.
        EXPECT_EQ(drv::text(f, QStringLiteral("LblDtAutoriza")), QStringLiteral("Dt Pedido: 02/03/24"));
        EXPECT_EQ(f.vSinal, Currency::fromDouble(123.45));
        EXPECT_EQ(f.vAutoriza, QStringLiteral("AUT9"));
        // Nothing of the web-shop order may take freight.
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnFrete")).isEnabled());
    });
    struct Caso {
        const char* documento;
        const char* mostrado;
    };
    // The cases sit on both sides of the limits: 13 and 19 digits are masked down to the last
    // four, while 12 and 20 digits stay as they are. Spaces or letters also leave the text
    // untouched.
    for (const Caso& c : {Caso{"4111111111111", "*********1111"}, Caso{"4111111111111111111", "***************1111"},
                          Caso{"411111111111", "411111111111"}, Caso{"41111111111111111111", "41111111111111111111"},
                          Caso{"4111 1111 1111 1111", "4111 1111 1111 1111"}, Caso{"BOL123", "BOL123"}})
        EXPECT_EQ(nvx::orders::MascaraDocumento(QString::fromLatin1(c.documento)), QString::fromLatin1(c.mostrado));
}

// Quote mode: marking toggles and counts, a reserved row refuses with its message,
// "&Marca todos" and back, "&Gravar" once the marks change; an empty list ignores
// "&Marca todos". A quote whose product was deleted names it in one warning.
TEST_P(AtOrcTest, MarkingInQuoteMode)
{
    usuario(true);
    cabecalho(100, QStringLiteral("O"), QString());
    // An unmarked row of 2 at 2.50; the next one is reserved (BAIXA R), already marked, 1 at 4.00.
    item("ORC", 100, QStringLiteral("000001"), 2, QString(), false, 0, 2.5);
    item("ORC", 100, QStringLiteral("000002"), 1, QStringLiteral("R"), true, 0, 4.0);
    // No such book exists. The row is left out of the grid and of the count, although it is
    // marked, and is named in the warning.
    item("ORC", 100, QStringLiteral("999999"), 1);
    abre(100, [this](TFrmAtOrc& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Resultado de Orçamento/Licitação"));
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnFuraFila")).isHidden());
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("VisAtOrc")).isEnabled());
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnImp")).isEnabled());
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnGravar")).isEnabled());
        EXPECT_EQ(grade(f).model()->rowCount(), 2);
        // Only the reserved row counts at first.
        EXPECT_EQ(drv::text(f, QStringLiteral("Qtde")), QStringLiteral("1"));
        clicaDuplo(f, 0);
        // Marking the first row gives 1 + 2 = 3 copies, worth 2 x 2.50 + 1 x 4.00 = 9.00.
        EXPECT_EQ(drv::text(f, QStringLiteral("Qtde")), QStringLiteral("3"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Total")), QStringLiteral("9,00"));
        // The mark is an icon in column 0, so a null decoration means the row is unmarked.
        EXPECT_FALSE(grade(f).model()->index(0, 0).data(Qt::DecorationRole).isNull());
        clicaDuplo(f, 1);
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Ítens Reservados/Faturados não podem ser desmarcados"));
        drv::click(f, QStringLiteral("BtnMTodos"));
        EXPECT_EQ(drv::text(f, QStringLiteral("BtnMTodos")), QStringLiteral("Des&marca"));
        // The second press unmarks what it may; the reserved row keeps its mark, so the count goes
        // back to 1 and not to 0.
        drv::click(f, QStringLiteral("BtnMTodos"));
        EXPECT_EQ(drv::text(f, QStringLiteral("BtnMTodos")), QStringLiteral("&Marca todos"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Qtde")), QStringLiteral("1"));
        EXPECT_TRUE(grade(f).model()->index(0, 0).data(Qt::DecorationRole).isNull());
    });
    // The warning comes while the screen opens, before the message of the refused double click, so
    // it is the first text.
    EXPECT_TRUE(ui_.texts().first().contains(QStringLiteral("999999")));

    // The header stays, so the same quote opens with an empty list. The messages are cleared so
    // that the last check covers this opening alone.
    exec(QStringLiteral("DELETE FROM ORC"));
    ui_.clearMessages();
    abre(100, [](TFrmAtOrc& f) {
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnGravar")).isEnabled());
        drv::click(f, QStringLiteral("BtnMTodos"));
        EXPECT_EQ(drv::text(f, QStringLiteral("BtnMTodos")), QStringLiteral("&Marca todos"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Qtde")), QStringLiteral("0"));
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnGravar")).isEnabled());
    });
    EXPECT_TRUE(ui_.texts().isEmpty());
}

// Order mode: the buttons of the mode table, the down payment of the quotes paid
// together, a double click that changes nothing, the views, "&Faturar" by what can
// be invoiced and the right VCLI.
TEST_P(AtOrcTest, OrderModeControlsDownPaymentAndViews)
{
    usuario(true);
    cabecalho(100, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0001"), momento(2));
    // NDOCTO 90 points to the quotes paid together. The down payment is the sum of the MOVFIN rows
    // of 90, 30 + 20.50 = 50.50; the 999 recorded under 100 itself must not enter.
    exec(QStringLiteral("UPDATE CTRPED SET FPG='BR', PARC=2, NDOCTO='90', OBS='ENTREGAR CEDO' WHERE NPED=100"));
    exec(QStringLiteral("INSERT INTO MOVFIN (NORC, VLPGTO) VALUES (90, 30), (90, 20.5), (100, 999)"));
    item("ORC", 100, QStringLiteral("000001"), 3, QStringLiteral("R"));
    item("ORC", 100, QStringLiteral("000002"), 2, QStringLiteral("R"));
    // An item left unmarked when the quote became an order: the grid shows two rows, and its 4
    // copies are in none of the counters.
    item("ORC", 100, QStringLiteral("000002"), 4, QString(), false);
    abre(100, [](TFrmAtOrc& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Acompanhamento de Pedido de Cliente"));
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnMTodos")).isHidden());
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnGravar")).isHidden());
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnNat")).isEnabled());
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnImp")).isEnabled());
        // This user has VCLI but is not an administrator, and the queue jump depends on the
        // latter.
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnFuraFila")).isEnabled());
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnFat")).isEnabled());
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnFrete")).isEnabled());
        EXPECT_EQ(drv::text(f, QStringLiteral("LblSinal")), QStringLiteral("50,50"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblFpg")), QStringLiteral("2 BR"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Memo1")), QStringLiteral("ENTREGAR CEDO"));
        EXPECT_TRUE(grade(f).isColumnHidden(0));
        EXPECT_FALSE(grade(f).isColumnHidden(5));
        EXPECT_EQ(grade(f).model()->rowCount(), 2);
        clicaDuplo(f, 0);
        // Still 3 + 2 = 5, so the double click unmarked nothing.
        EXPECT_EQ(drv::text(f, QStringLiteral("Qtde")), QStringLiteral("5"));
        // The 5 copies in stock cover the 3 asked of book 000001; the 2 of book 000002 have no
        // stock and count as reserved.
        EXPECT_EQ(drv::text(f, QStringLiteral("Faturar")), QStringLiteral("3"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Res")), QStringLiteral("2"));
        drv::setText(f, QStringLiteral("VisAtOrc"), QStringLiteral("Res/Pedido"));
        // ASSERT stops here if the view is empty, since the next line reads its first row.
        ASSERT_EQ(grade(f).model()->rowCount(), 1);
        EXPECT_EQ(grade(f).model()->index(0, 1).data().toString(), QStringLiteral("000002"));
        drv::setText(f, QStringLiteral("VisAtOrc"), QStringLiteral("Não Atendido"));
        EXPECT_EQ(grade(f).model()->rowCount(), 0);
    });

    // Without VCLI nothing can be invoiced from here.
    exec(QStringLiteral("DELETE FROM US"));
    // The rights are swapped, an administrator without VCLI, which shows that each button follows
    // its own right. The old row was deleted because `usuario` inserts MARIA again.
    usuario(false, true);
    abre(100, [](TFrmAtOrc& f) {
        EXPECT_FALSE(drv::child<QWidget>(f, QStringLiteral("BtnFat")).isEnabled());
        EXPECT_TRUE(drv::child<QWidget>(f, QStringLiteral("BtnFuraFila")).isEnabled());
    });
}

// The queue jump from the screen: the question, then either the recomputed counters
// or, when the fulfilment table cannot be emptied, its message and the counters as
// they were; a user who is not an administrator is refused in the handler itself.
TEST_P(AtOrcTest, QueueJumpFromTheScreen)
{
    usuario(true, true);
    // filaDeUmLivro inserts book 000001 and its stock itself, so those made by SetUp must go
    // first.
    exec(QStringLiteral("DELETE FROM LIVROS"));
    exec(QStringLiteral("DELETE FROM ESTOQUE"));
    filaDeUmLivro();
    abre(100, [this](TFrmAtOrc& f) {
        // Quote 50, authorised a day earlier, holds 4 of the 5 copies, which leaves 1 of the 3
        // asked here; the other 2 count as reserved.
        EXPECT_EQ(drv::text(f, QStringLiteral("Faturar")), QStringLiteral("1"));
        ui_.answer(nvx::ui::No);
        drv::click(f, QStringLiteral("BtnFuraFila"));
        EXPECT_EQ(ui_.messages().back().caption, QStringLiteral("Ignorar Fila"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Faturar")), QStringLiteral("1"));

        // With the table renamed away the screen cannot empty it, which brings up the message for
        // a table in use. The name is put back before the next attempt.
        exec(QStringLiteral("ALTER TABLE AXATPED RENAME TO AXATPED_FORA"));
        ui_.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnFuraFila"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("A rotina de Atendimento de Orçamentos está sendo utilizada. Verifique"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Faturar")), QStringLiteral("1"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Res")), QStringLiteral("2"));
        exec(QStringLiteral("ALTER TABLE AXATPED_FORA RENAME TO AXATPED"));

        ui_.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnFuraFila"));
        // Once the fulfilment table is empty, quote 50 no longer holds its 4 copies, so all 3
        // asked here fit in the 5 in stock and nothing stays reserved.
        EXPECT_EQ(drv::text(f, QStringLiteral("Faturar")), QStringLiteral("3"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Res")), QStringLiteral("0"));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AXATPED")), 0);

        // The right is read again when the button is pressed.
        exec(QStringLiteral("UPDATE US SET ADMIN=? WHERE NOME='MARIA'"), {false});
        // The change was made by SQL, so the open data set has to be read again to show it.
        nvx::core::DM->US.close();
        nvx::core::DM->US.open();
        // A row is put back so that the refusal can be seen to leave the table as it was.
        exec(QStringLiteral("INSERT INTO AXATPED (FILIAL, NPED, NBOOK, QTDE) VALUES ('001', 50, '000001', 4)"));
        // A disabled button would ignore the click; enabling it makes sure the handler's own check
        // is what refuses.
        drv::child<QWidget>(f, QStringLiteral("BtnFuraFila")).setEnabled(true);
        drv::click(f, QStringLiteral("BtnFuraFila"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Opção disponível somente para o administrador do sistema."));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AXATPED")), 1);
    });
}

// TEST_P only defines the tests; this line makes them run with their database parameter.
NVX_INSTANTIATE_DB_TEST(AtOrcTest);

} // namespace
