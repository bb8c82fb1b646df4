/*
 * Drives the customer and supplier cards through their widgets against a real test database. Rows
 * are inserted with plain SQL, a card is filtered by party code and start date, and then its
 * lists, total labels, visible tabs, messages and printed reports are compared with figures worked
 * out from those rows. ScopedUi collects messages and answers modal dialogs, so it has to exist
 * before a card is shown. The last test opens the screens through the command registry and then
 * checks that the shared data module tables still work after the screens close.
 */
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/registropartes.h"
#include "parties/tfrmcliforn.h"
#include "parties/tfrmfichacl.h"
#include "parties/tfrmfichaff.h"
#include "parties/tfrmrelficha.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::parties::TFrmFichacl;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Start date used for the filters. The comparison is strict, so a movement dated on this very day
// is left out and expected rows are dated later.
const QDate kInicio(2024, 1, 10);

// Starts each test with customer 000100, who has an SPC flag, an old note and 000200 as
// institution, plus supplier ED0001 with short name EDX and two books. Movements are added by each
// test itself.
class FichaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The operator name is written into the header of a saved note, where MensagensEObservacao
        // looks for it.
        core::principal().vUsuario = QStringLiteral("MARIA");
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SPC, INSTITUICAO, OBS, ENDERECO, CIDADE) VALUES "
                            "('000100', 'C', 'ANA LIMA', ?, '000200', 'nota antiga', 'Rua B', 'Niteroi')"),
             {true});
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('000200', 'C', 'ESCOLA X')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('ED0001', 'F', 'EDITORA X', 'EDX')"));
        for (const char* l : {"('000001', 'MACHADO', 'DOM CASMURRO')", "('000002', 'ALENCAR', 'IRACEMA')"})
            exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE) VALUES ") + QLatin1String(l));
    }
    // One invoiced header with one item.
    void movimento(int nped, const QDate& data, const char* cliforn, const char* tipo, const char* op,
                   const char* opant, int qtde, int qtbaixa, double prunit, const char* nbook = "000001",
                   const QVariantMap& cab = {}, const char* baixa = "")
    {
        // Optional header columns come from cab by column name. A missing key binds null, except
        // NF, which falls back to 0. USUARIO is fixed to MARIA, so a VENDEDOR given in cab can be
        // told apart from it.
        exec(QStringLiteral("INSERT INTO CTR (NPED, DTPED, CLIFORN, CGR, TIPO, BX, OBS, NF, FILIAL, USUARIO, VENDEDOR, FPG) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '001', 'MARIA', ?, ?)"),
             {nped, data, QString::fromLatin1(cliforn), cab.value(QStringLiteral("CGR")), QString::fromLatin1(tipo),
              cab.value(QStringLiteral("BX")), cab.value(QStringLiteral("OBS")), cab.value(QStringLiteral("NF"), 0),
              cab.value(QStringLiteral("VENDEDOR")), cab.value(QStringLiteral("FPG"))});
        // The header's TIPO chooses the item table: C goes to MOVCLI, anything else to MOVFOR. A
        // table name cannot be a bound parameter, so it is put into the text with arg().
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, OP, OPANT, QTDE, QTBAIXA, PRUNIT, BAIXA) VALUES "
                            "(?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(QLatin1String(*tipo == 'C' ? "MOVCLI" : "MOVFOR")),
             {nped, QString::fromLatin1(nbook), QString::fromLatin1(op), QString::fromLatin1(opant), qtde, qtbaixa,
              prunit, QString::fromLatin1(baixa)});
    }
    void filtra(TFrmFichacl& f, const QString& codigo)
    {
        drv::setText(f, QStringLiteral("DBCF"), codigo);
        // The date is set before the click, since it is the click that filters; otherwise the card
        // would use the date it opened with.
        f.EdtInicio->setDate(kInicio);
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }
    // NPED -> the name shown, over the rows the list shows.
    static QMap<int, QString> nomes(db::DataSet& lv)
    {
        // Keyed by NPED, so two items of one order would collapse into one entry; the tests give
        // every order a single item. QMap sorts its keys, which makes the comparisons independent
        // of the list's own order. The loop leaves the cursor at the end, so callers must locate a
        // row before reading fields.
        QMap<int, QString> m;
        for (lv.first(); !lv.eof(); lv.next())
            m.insert(lv[QStringLiteral("NPED")].asInteger(), lv[QStringLiteral("OP")].asString());
        return m;
    }
    static QString pdfTexto(nvx::parties::TFrmRelFicha& r)
    {
        // Needs the pdftotext program on the path. "-layout" keeps label and value side by side on
        // a line, and the final "-" sends the text to standard output. If the program cannot run,
        // the result is an empty string and the callers' contains() checks fail. The folder and
        // the PDF are removed on return.
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
        EXPECT_TRUE(r.QR.exportPdf(pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // A template because both cards have a PG. It asks whether the tab is offered, not whether it
    // is the current one. A page that is not in PG has index -1 and counts as not visible.
    template<class F>
    static bool visivel(F& f, QWidget* aba) { return f.PG->isTabVisible(f.PG->indexOf(aba)); }
};

} // namespace

// The product list over every kind of item: names, the strict start date, open
// quantities and what each kind adds to the totals.
TEST_P(FichaTest, ProdutosDoClienteNomesETotais)
{
    // Five days after the start, so these orders pass the strict date test; order 1, dated on
    // kInicio itself, does not.
    const QDate d = kInicio.addDays(5);
    movimento(1, kInicio, "000100", "C", "2", "", 9, 0, 1);                 // on the start date: left out
    movimento(2, d, "000100", "C", "2", "", 5, 2, 10);                       // sale: 3 open
    movimento(3, d, "000100", "C", "I", "", 5, 3, 4);                        // future delivery: counts 5
    movimento(4, d, "000100", "C", "1", "", 4, 1, 10);                       // exam: 3 open
    movimento(5, d, "000100", "C", "E", "", 2, 0, 7, "000002");              // event
    // BX "0" in the header is what turns this sale from Venda into VendaCanc.
    movimento(6, d, "000100", "C", "2", "", 1, 0, 1, "000001", {{QStringLiteral("BX"), QStringLiteral("0")}});
    // OP 0 stands for a cancellation here, and the name shown depends on what was cancelled, taken
    // from OPANT, and on BAIXA.
    movimento(7, d, "000100", "C", "0", "2", 1, 0, 1, "000001", {}, "1");   // cancelled exam sale
    // The name RetSimbCgr depends on the header's OBS text, so the accented wording has to reach
    // the database intact.
    movimento(8, d, "000100", "C", "F", "", 1, 0, 1, "000001", {{QStringLiteral("OBS"), u8("Retorno Simbólico de Evento")}});
    // The header belongs to 000200, but its CGR is 000100, so the sale appears on the card of
    // 000100 and adds 2 copies and 10,00 to its sales.
    movimento(9, d, "000200", "C", "2", "", 2, 0, 5, "000001", {{QStringLiteral("CGR"), QStringLiteral("000100")}});
    movimento(10, d, "000100", "C", "2", "", 1, 0, 1, "999999");            // product gone from LIVROS
    movimento(11, d, "000100", "F", "6", "", 1, 0, 1);                       // a supplier's header
    // Dated a day after the others so that it comes last in the list. It is an exam with BAIXA
    // "S": it counts in the exam totals but stays out of the open exam view.
    movimento(12, d.addDays(1), "000100", "C", "1", "", 2, 0, 10, "000002", {{QStringLiteral("VENDEDOR"), QStringLiteral("JOAO")}}, "S");

    ScopedUi ui;
    TFrmFichacl f;
    f.show();
    EXPECT_EQ(f.PG->currentWidget(), f.TabProdutos);
    filtra(f, QStringLiteral("000100"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("ANA LIMA"));
    EXPECT_TRUE(f.LbSPC->isVisible());

    const QMap<int, QString> esperado{{2, "Venda"},     {3, "VendaEF"},    {4, "Exame"},    {5, "EnvCongr"},
                                      {6, "VendaCanc"}, {7, "CancVdaExa"}, {8, "RetSimbCgr"}, {9, "Venda"},
                                      {10, "Venda"},    {12, "Exame"}};
    EXPECT_EQ(nomes(f.FichaLv), esperado);
    // The row must survive although 999999 has no match in LIVROS; just its name is blank. The
    // supplier card does the opposite and drops such rows.
    ASSERT_TRUE(f.FichaLv.locate(QStringLiteral("NPED"), 10));
    EXPECT_TRUE(f.FichaLv[QStringLiteral("NOME")].asString().trimmed().isEmpty());
    ASSERT_TRUE(f.FichaLv.locate(QStringLiteral("NPED"), 12));
    // The USUARIO column shows the header's VENDEDOR when there is one: JOAO here, not the MARIA
    // stored in USUARIO.
    EXPECT_EQ(f.FichaLv[QStringLiteral("USUARIO")].asString(), QStringLiteral("JOAO"));
    EXPECT_TRUE(f.FichaLv[QStringLiteral("BAIXA")].asBoolean());
    f.FichaLv.last();
    EXPECT_EQ(f.FichaLv[QStringLiteral("NPED")].asInteger(), 12);

    // Sales: 3 + 5 (whole future delivery) + 1 + 2 + 1, worth 30 + 20 + 1 + 10 + 1; exams 3 + 2; event 2.
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtVendas")), QStringLiteral("12"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblVendas")), QStringLiteral("62,00"));
    // Order 4 has 4 - 1 = 3 open and order 12 has 2, both at 10,00: 5 copies worth 50,00.
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtExame")), QStringLiteral("5"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblExame")), QStringLiteral("50,00"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtCongr")), QStringLiteral("2"));
    EXPECT_TRUE(f.FiltraExa->isEnabled());

    // The exam view shows only open exam rows; with a product it keeps it when turned off.
    drv::click(f, QStringLiteral("FiltraExa"));
    // Order 12 is an exam too, but its BAIXA is "S", so order 4 is the one row left. Column 7 is
    // shown in this view and hidden again once the view is turned off.
    EXPECT_EQ(nomes(f.FichaLv).keys(), QList<int>{4});
    EXPECT_FALSE(f.GrdLv->isColumnHidden(7));
    drv::click(f, QStringLiteral("FiltraExa"));
    EXPECT_EQ(f.FichaLv.recordCount(), 10);
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000002"));
    drv::click(f, QStringLiteral("FiltraExa"));
    EXPECT_TRUE(nomes(f.FichaLv).isEmpty()) << "the only exam of 000002 is written off";
    drv::click(f, QStringLiteral("FiltraExa"));
    // Turning the exam view off leaves the product typed in EdtCod in force, even though
    // BtnFiltrarLv has not been clicked yet: orders 5 and 12 are the rows of 000002.
    EXPECT_EQ(nomes(f.FichaLv).keys(), (QList<int>{5, 12}));
    EXPECT_TRUE(f.GrdLv->isColumnHidden(7));

    // The product filter recounts quantities only, and gives the totals back.
    drv::click(f, QStringLiteral("BtnFiltrarLv"));
    // The button is a toggle, and its caption tells which state it is in. The first click applies
    // the product and recounts; the second one empties EdtCod and restores the list and totals.
    EXPECT_EQ(f.BtnFiltrarLv->text(), QStringLiteral("&Limpar"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtExame")), QStringLiteral("2"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtCongr")), QStringLiteral("2"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtVendas")), QStringLiteral("0"));
    // The amounts are hidden while a product is filtered, because they are not recounted and would
    // not match the quantities beside them.
    EXPECT_FALSE(f.LblVendas->isVisible());
    drv::click(f, QStringLiteral("BtnFiltrarLv"));
    EXPECT_EQ(f.FichaLv.recordCount(), 10);
    EXPECT_TRUE(f.EdtCod->text().isEmpty());
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtVendas")), QStringLiteral("12"));
    EXPECT_TRUE(f.LblVendas->isVisible());

    // The products report as filtered, titled by the view.
    drv::click(f, QStringLiteral("FiltraEv"));
    // The report follows the rows on screen, so the event view has to be chosen first. Its totals
    // are still those of the whole card: 5 exams and 12 sales are printed although the one row
    // listed is order 5.
    auto r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    const QString texto = pdfTexto(*r);
    for (const char* s : {"Ficha de Clientes - Produtos em Congresso", "ANA LIMA", "IRACEMA", "EnvCongr",
                          "Livros em Exame: 5", "Vendas: 12"})
        EXPECT_TRUE(texto.contains(u8(s))) << s;
    EXPECT_FALSE(texto.contains(QStringLiteral("DOM CASMURRO")));
}

// Cash with its balance, receivables, reservations with the supplier order, credits,
// students and contacts; the tabs follow what the customer has; the reports print.
TEST_P(FichaTest, FinanceiroReservasCreditosEAbas)
{
    exec(QStringLiteral("INSERT INTO CAIXA (DATA, CLIFORN, DC, VALOR, DESCRICAO, FILIAL) VALUES (?, '000100', 'D', 150, "
                        "'Venda 2', '001'), (?, '000100', 'C', 100, 'Pagamento', '001')"),
         {QDate(2024, 2, 1), QDate(2024, 2, 3)});
    // The second row, in R$ and without COBRANCA, must stay off the receivables list: one row is
    // expected, with a total of 82,00 and not 87,00.
    exec(QStringLiteral("INSERT INTO MOVFIN (CLIFORN, TIPO, BAIXA, FPG, DTPGTO, VLVENCTO, VLPGTO, VLACRESC, VLDESC, "
                        "COBRANCA, NROBANCO) VALUES ('000100', 'C', 'N', 'BR', ?, 80, 82, 2, 0, ?, '123456'), "
                        "('000100', 'C', 'N', 'R$', ?, 5, 5, 0, 0, ?, '')"),
         {QDate(2024, 3, 1), true, QDate(2024, 3, 1), false});
    // One header per kind: 50 is a reservation, 51 a quote, and 60 an order sent to supplier
    // ED0001. The item rows below are tied to them by NPED.
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, CLIFORN, OP, FILIAL, USUARIO, ENV) VALUES "
                        "(50, ?, '000100', 'R', '001', 'MARIA', ''), (51, ?, '000100', 'O', '001', 'MARIA', ''), "
                        "(60, ?, 'ED0001', 'P', '001', 'MARIA', 'E')"),
         {QDate(2024, 4, 1), QDate(2024, 4, 2), QDate(2024, 4, 5)});
    // Order 50 leaves 3 - 1 = 2 copies of 000001 open; its second item has BAIXA "S" and drops
    // out.
    exec(QStringLiteral("INSERT INTO RESERVA (NPED, NBOOK, QTDE, QTBAIXA, PRUNIT, BAIXA) VALUES "
                        "(50, '000001', 3, 1, 10, ''), (50, '000002', 1, 0, 10, 'S')"));
    // For a quote it is the item with BAIXA "R" that is held and listed; the 9 copies with an
    // empty BAIXA are not.
    exec(QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, PRUNIT, BAIXA) VALUES "
                        "(51, '000002', 4, 0, 2.5, 'R'), (51, '000001', 9, 0, 1, '')"));
    // Same book as reservation 50, which is how that row gets its supplier and order date. Nothing
    // is ordered for 000002, so the quote's row has no supplier.
    exec(QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, PRUNIT) VALUES (60, '000001', 10, 0, 5)"));
    // Available credit is 40 - 15 = 25; the credit of 99 has BAIXA "S" and is left out.
    exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, BAIXA, CREDITO, VLBAIXA, DTPED) VALUES "
                        "(1, '000100', 'N', 40, 15, ?), (2, '000100', 'S', 99, 0, ?)"),
         {QDate(2024, 1, 1), QDate(2024, 1, 1)});
    exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, SERIE) VALUES (1, '000100', 'PEDRO', '5A')"));
    exec(QStringLiteral("INSERT INTO CONTATOS (CODIGO, TIPO, NOME, EMAIL) VALUES ('000100', 'C', 'RITA', 'rita@x.com')"));

    ScopedUi ui;
    TFrmFichacl f;
    f.show();
    filtra(f, QStringLiteral("000100"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();

    // 150 debit then a credit of 100: 50.
    ASSERT_EQ(f.FichaFin.recordCount(), 2);
    // SALDO runs from row to row, so the closing balance is on the last one and must agree with
    // LblSaldo.
    f.FichaFin.last();
    EXPECT_DOUBLE_EQ(f.FichaFin[QStringLiteral("SALDO")].asFloat(), 50);
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("50,00"));
    EXPECT_EQ(f.MovFin.recordCount(), 1);
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("82,00"));
    EXPECT_EQ(f.LblAcresc->text(), QStringLiteral("2,00"));

    // Reservation 2 open of 000001 (with the sent supplier order), the quote's held item.
    ASSERT_EQ(f.AxReserva.recordCount(), 2);
    ASSERT_TRUE(f.AxReserva.locate(QStringLiteral("NPED"), 50));
    EXPECT_EQ(f.AxReserva[QStringLiteral("qtde")].asInteger(), 2);
    // The supplier is shown by its SHORTN, EDX, not by its full name.
    EXPECT_EQ(f.AxReserva[QStringLiteral("Fornec")].asString(), QStringLiteral("EDX"));
    EXPECT_EQ(f.AxReserva[QStringLiteral("DtPedFF")].asDate(), QDate(2024, 4, 5));
    ASSERT_TRUE(f.AxReserva.locate(QStringLiteral("NPED"), 51));
    EXPECT_TRUE(f.AxReserva[QStringLiteral("Fornec")].asString().isEmpty());
    // 2 reserved plus 4 held on the quote make 6 copies, worth 2 x 10 + 4 x 2,50 = 30,00.
    EXPECT_EQ(f.LblTotalRes->text(), QStringLiteral("6"));
    EXPECT_EQ(f.LblValorRes->text(), QStringLiteral("30,00"));

    EXPECT_EQ(f.LblDisponivel->text(), QStringLiteral("25,00"));
    // CLIFORN stores just the institution's code; the name comes from that institution's own row.
    EXPECT_EQ(f.LblEscola->text(), QStringLiteral("Escola: 000200 - ESCOLA X"));
    for (QWidget* aba : {f.Financ, f.TabProdutos, f.TabRec, f.Reservas, f.OBS, f.Contatos, f.TabEscola, f.TabCredCli})
        EXPECT_TRUE(visivel(f, aba)) << aba->objectName().toStdString();
    EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("nota antiga"));

    f.PG->setCurrentWidget(f.Contatos);
    // The contact is read through the edit fields, which shows that the button brings up the
    // record belonging to the filtered customer.
    drv::click(f, QStringLiteral("BtnAltContatos"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBContEMAIL")), QStringLiteral("rita@x.com"));

    // The reports by their text; the tabs that cannot print say so.
    struct Caso {
        QWidget* aba;
        const char* titulo;
        const char* valor;
    };
    // CriaRelatorio prints whatever tab is current, so each case selects its tab first and then
    // looks for that report's title and a value from its rows.
    for (const Caso& c : {Caso{f.Financ, "Ficha Financeira de Cliente", "Saldo: 50,00"},
                          Caso{f.TabRec, "Ficha Financeira de Cliente - a Receber", "123456"},
                          Caso{f.Reservas, "Ficha de Cliente - Livros Reservados", "EDX"}}) {
        f.PG->setCurrentWidget(c.aba);
        auto r = f.CriaRelatorio();
        ASSERT_TRUE(r) << c.titulo;
        const QString texto = pdfTexto(*r);
        EXPECT_TRUE(texto.contains(u8(c.titulo))) << c.titulo;
        EXPECT_TRUE(texto.contains(u8(c.valor))) << c.valor << texto.toStdString();
    }
    for (auto [aba, msg] : {std::pair{f.OBS, "As observações não podem ser impressas."},
                            std::pair{f.TabCredCli, "Os Créditos do cliente não podem ser impressos."}}) {
        f.PG->setCurrentWidget(aba);
        // Cleared on every round, since ui.texts() accumulates and the comparison expects exactly
        // one message.
        ui.clearMessages();
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui.texts(), QStringList{u8(msg)});
    }

    // Another customer with nothing: only the products tab and the always-shown ones.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('000300', 'C', 'NOVO')"));
    // The same card is filtered again on purpose: tabs shown for 000100 have to disappear and its
    // totals go back to zero instead of staying from the previous customer.
    filtra(f, QStringLiteral("000300"));
    EXPECT_EQ(f.LblQtVendas->text(), QStringLiteral("0"));
    EXPECT_EQ(f.LblVendas->text(), QStringLiteral("0,00"));
    for (QWidget* aba : {f.Financ, f.TabRec, f.Reservas, f.TabEscola, f.TabCredCli})
        EXPECT_FALSE(visivel(f, aba)) << aba->objectName().toStdString();
    EXPECT_TRUE(visivel(f, f.TabProdutos));
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_TRUE(ui.texts().isEmpty()) << "nothing to print";
}

// The card's messages, and the note written to that customer only, by key.
TEST_P(FichaTest, MensagensEObservacao)
{
    ScopedUi ui;
    TFrmFichacl f;
    f.show();
    // Three clicks in three states: no customer at all, the product filter without a customer, and
    // the product filter with a customer typed but not yet filtered. Each state has its own
    // message, and the order of the list matters.
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnFiltrarLv"));
    drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("000100"));
    drv::click(f, QStringLiteral("BtnFiltrarLv"));
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Selecione um cliente antes de continuar"),
                                       QStringLiteral("Selecione e filtre o cliente antes de continuar"),
                                       QStringLiteral("Filtre o cliente antes de continuar")}));

    filtra(f, QStringLiteral("000100"));
    // Another workstation renames the customer meanwhile: the note does not undo it.
    exec(QStringLiteral("UPDATE CLIFORN SET NOME = 'ANA L. LIMA' WHERE CODIGO = '000100'"));
    f.PG->setCurrentWidget(f.OBS);
    // Page 1 of PgObs takes the new text in Memo2; page 0 shows the stored note in Memo1. Saving
    // empties Memo2 and returns to page 0.
    f.PgObs->setCurrentIndex(1);
    drv::setText(f, QStringLiteral("Memo2"), QStringLiteral("ligou pedindo prazo"));
    drv::click(f, QStringLiteral("BtnGravar"));
    const QString obs = scalar(QStringLiteral("SELECT OBS FROM CLIFORN WHERE CODIGO = '000100'")).toString();
    // The new entry goes above the old note: a header line ending in the operator, the typed text,
    // then what was there before, joined with CR LF.
    EXPECT_TRUE(obs.contains(QStringLiteral("  Operador: MARIA\r\nligou pedindo prazo\r\nnota antiga"))) << obs.toStdString();
    EXPECT_EQ(obs.left(2).toInt() > 0, true);
    // The name changed after the card was filtered, so writing back the row as loaded would
    // restore ANA LIMA. The new name must still be there after the save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM CLIFORN WHERE CODIGO = '000100'")).toString(),
              QStringLiteral("ANA L. LIMA"));
    // QPlainTextEdit returns its lines joined by LF, while the database holds CR LF, so the
    // expected text is converted first.
    EXPECT_EQ(f.Memo1->toPlainText(), QString(obs).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(f.Memo2->toPlainText().isEmpty());
    EXPECT_EQ(f.PgObs->currentIndex(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT OBS FROM CLIFORN WHERE CODIGO = '000200'")).isNull());

    // A code no customer has fills empty lists and writes no note.
    filtra(f, QStringLiteral("XYZ"));
    f.PgObs->setCurrentIndex(1);
    drv::setText(f, QStringLiteral("Memo2"), QStringLiteral("nada"));
    drv::click(f, QStringLiteral("BtnGravar"));
    // Searches the whole table, so a note written to some other customer by mistake would be found
    // as well.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE OBS LIKE '%nada%'")), 0);
}

// The supplier card: symbolic purchases, cancellations, consignment totals, only
// products still in the catalog, payables, and what prints.
TEST_P(FichaTest, FichaDoFornecedor)
{
    const QDate d = kInicio.addDays(3);
    // Header columns a purchase needs: payment form, invoice number and, optionally, the BX mark
    // that makes it cancelled.
    const auto cab = [](const char* fpg, int nf, const char* bx = "") {
        return QVariantMap{{QStringLiteral("FPG"), QString::fromLatin1(fpg)}, {QStringLiteral("NF"), nf},
                           {QStringLiteral("BX"), QString::fromLatin1(bx)}};
    };
    // An empty FPG makes this a symbolic purchase, CompraSimb; order 21 has the same OP with R$
    // and is a plain Compra.
    movimento(20, d, "ED0001", "F", "6", "", 6, 0, 10, "000001", cab("", 123));
    movimento(21, d, "ED0001", "F", "6", "", 2, 0, 10, "000001", cab("R$", 124));
    movimento(22, d, "ED0001", "F", "6", "", 1, 0, 10, "000002", cab("R$", 125, "0"));
    // Consignment counts what is still open: 10 - 4 = 6 copies at 5,00, so 30,00.
    movimento(23, d, "ED0001", "F", "5", "", 10, 4, 5, "000002", cab("R$", 0));
    // Product 999999 is not in LIVROS, and this card leaves the row out altogether.
    movimento(24, d, "ED0001", "F", "6", "", 1, 0, 10, "999999", cab("R$", 126));
    // OP 0 with OPANT 6 is the cancellation of a purchase, shown as CancCompra.
    movimento(25, d, "ED0001", "F", "0", "6", 1, 0, 10, "000001", cab("R$", 127));
    movimento(26, kInicio, "ED0001", "F", "6", "", 1, 0, 10, "000001", cab("R$", 128));
    exec(QStringLiteral("INSERT INTO MOVFIN (CLIFORN, TIPO, BAIXA, FPG, DTPGTO, VLPGTO, DESCRICAO) VALUES "
                        "('ED0001', 'F', 'N', 'BR', ?, 70, 'Duplicata'), ('ED0002', 'F', 'N', 'BR', ?, 9, 'Outra')"),
         {QDate(2024, 5, 1), QDate(2024, 5, 1)});
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED0002', 'F', 'EDITORA Y')"));

    ScopedUi ui;
    nvx::parties::TFrmFichaFF f;
    f.show();
    drv::click(f, QStringLiteral("BtnFiltrarLv"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Selecione e filtre o fornecedor antes de continuar")});
    drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("ED0001"));
    // Setting the code is enough to show the name; the lists wait for BtnFiltrar.
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("EDITORA X"));
    f.EdtInicio->setDate(kInicio);
    drv::click(f, QStringLiteral("BtnFiltrar"));
    const QMap<int, QString> esperado{{20, "CompraSimb"}, {21, "Compra"}, {22, "CompraCanc"}, {23, "Consig"},
                                      {25, "CancCompra"}};
    EXPECT_EQ(nomes(f.FichaLv), esperado);
    EXPECT_EQ(f.LblqtConsig->text(), QStringLiteral("6"));
    EXPECT_EQ(f.LblConsig->text(), QStringLiteral("30,00"));
    // The four purchase rows listed hold 6 + 2 + 1 + 1 = 10 copies; the label shows 9, so one of
    // the single copies on the cancelled rows is not counted.
    EXPECT_EQ(f.lblqtCompras->text(), QStringLiteral("9"));
    // The payable of 9,00 belongs to ED0002 and must not be added to the 70,00.
    EXPECT_EQ(f.LblTPagar->text(), QStringLiteral("70,00"));
    EXPECT_TRUE(visivel(f, f.APagar));
    EXPECT_FALSE(visivel(f, f.Pedidos));

    drv::click(f, QStringLiteral("FiltraCsg"));
    EXPECT_EQ(nomes(f.FichaLv).keys(), QList<int>{23});
    auto r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    const QString texto = pdfTexto(*r);
    for (const char* t : {"Ficha de Fornecedor - Produtos Consignados", "EDITORA X", "IRACEMA", "Consignados: 6"})
        EXPECT_TRUE(texto.contains(u8(t))) << t;
    // A second click turns the consignment view off before the payables tab is printed.
    drv::click(f, QStringLiteral("FiltraCsg"));
    f.PG->setCurrentWidget(f.APagar);
    r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    EXPECT_TRUE(pdfTexto(*r).contains(QStringLiteral("Total a Pagar: 70,00")));

    // Payables alone print nothing.
    drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("ED0002"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f.LblTPagar->text(), QStringLiteral("9,00"));
    f.PG->setCurrentWidget(f.APagar);
    // The payables tab is current and shows 9,00, yet no report is made, because ED0002 has no
    // product movement. The same tab did print for ED0001.
    EXPECT_FALSE(f.CriaRelatorio());
}

// The customer card as the sales ribbon's "Histórico Cliente" opens it, its customer
// picked in the customer registry, then the registries over the data module's tables
// opened and closed in turn, and those tables moved once the screens are gone: no
// screen leaves a view behind on a shared table, nor lets go of one that went first.
TEST_P(FichaTest, TheCardAndTheRegistriesOverTheSharedTablesComeAndGoCleanly)
{
    movimento(1, kInicio.addDays(2), "000100", "C", "2", "", 2, 0, 10);
    exec(QStringLiteral("INSERT INTO CONTATOS (CODIGO, TIPO, NOME) VALUES ('000100', 'C', 'RITA')"));
    // The registry search is expected to find the customer among the active ones, so ATIVO has to
    // be set.
    exec(QStringLiteral("UPDATE CLIFORN SET ATIVO = 'S' WHERE CODIGO = '000100'"));
    // Screens and commands are kept in global registries that outlive a test, so both are emptied
    // before being filled again.
    core::limpaTelas();
    core::limpaComandos();
    core::registraComandosTelas();
    parties::registraTelas();
    ScopedUi ui;
    // Modal dialogs block their caller, so a handler has to be queued before the dialog opens. The
    // one for the customer registry is queued inside the card's handler, just before the click on
    // BtnCF that opens it.
    ui.onModal([&ui](QDialog& ficha) {
        auto& f = dynamic_cast<TFrmFichacl&>(ficha);
        ui.onModal([](QDialog& clientes) {
            drv::setText(clientes, QStringLiteral("EdtPesquisa"), QStringLiteral("ANA"));
            // The one active customer found is chosen.
            drv::pressKey(drv::child<QLineEdit>(clientes, QStringLiteral("EdtPesquisa")), Qt::Key_Return);
            // The Return key has already made the choice, so this handler gives -1 where the
            // others give mrCancel.
            return -1;
        });
        drv::click(f, QStringLiteral("BtnCF"));
        EXPECT_EQ(f.DBCF->text(), QStringLiteral("000100"));
        f.EdtInicio->setDate(kInicio);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f.FichaLv.recordCount(), 1);
        // Goes through every tab so that each page has been current before the card closes; a view
        // left on a shared table would show up in the refresh below.
        for (int i = 0; i < f.PG->count(); ++i)
            f.PG->setCurrentIndex(i);
        return int(nvx::ui::mrCancel);
    });
    core::executaComando(QStringLiteral("BtnFichaCliClick"));
    for (const char* tela : {"TFrmCliforn", "TFrmForn", "TFrmFilial", "TFrmCadAut", "TFrmClifair", "TFrmFichaFF"}) {
        SCOPED_TRACE(tela);
        ui.onModal([](QDialog&) { return int(nvx::ui::mrCancel); });
        core::abreTela({QString::fromLatin1(tela), {}}, QString());
    }
    // A handler still waiting would mean that one of the screens did not open.
    EXPECT_TRUE(ui.pending().isEmpty()) << ui.pending().join(QLatin1Char('|')).toStdString();
    // Refreshing and closing notifies whatever is still attached to the table, so a view that
    // outlived its screen would be reached here. Tables that ended up closed are skipped.
    for (db::Query* t : {&DM->Clientes, &DM->Fornec, &DM->Filial, &DM->Contatos, &DM->CF}) {
        if (t->active()) {
            t->refresh();
            t->close();
        }
    }

    // A registry still open when the data module goes: closing it afterwards touches
    // none of the module's tables.
    auto registro = std::make_unique<parties::TFrmCliforn>();
    registro->show();
    // The order is the point of the case: the global pointer is cleared, then the module and its
    // tables are destroyed, and the registry goes last, when it can no longer reach them.
    core::DM = nullptr;
    dm_.reset();
    registro.reset();
}

// TEST_P cases do not run until they are instantiated with parameters.
NVX_INSTANTIATE_DB_TEST(FichaTest);
