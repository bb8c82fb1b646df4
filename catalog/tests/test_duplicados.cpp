// The duplicate-product screens on both engines: the manual merge from the main
// window and from the audit, the orphan merge, the audit list and its automatic
// merge, and a merge that fails half-way.
#include "catalog/duplicados.h"
#include "catalog/tfrmaudlvdupl.h"
#include "catalog/tfrmlvdupl.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::u8;
namespace drv = nvx::testing;

// Checks the pairing rules by themselves, on lists built in memory, so it needs neither a database
// nor a screen.
TEST(ParesAutomaticos, OriginThenDateDecideWhichProductStays)
{
    // Builds one product dated on the given day of January 2026; the last field stays empty
    // because these cases do not depend on it.
    const auto p = [](const char* isbn, const char* nb, int dia) {
        return catalog::ProdutoDuplicado{QString::fromLatin1(isbn), QString::fromLatin1(nb), QDate(2026, 1, dia), {}};
    };
    struct Caso {
        const char* nome;
        std::vector<catalog::ProdutoDuplicado> lista;
        std::vector<std::pair<const char*, const char*>> pares; // excluded, kept
    };
    // Codes with two letters, such as AB1000, are kept over local ones with three, such as ABC000.
    // The date counts only between products of the same origin, where the later one stays: AB1001
    // of day 9 is kept over AB1002 of day 5. The order of the expected pairs matters too. In
    // "tres", AB1000 must take in ABC000 before it is itself merged into AB2000, or the local
    // product would be sent to a code that no longer exists.
    const Caso casos[] = {
        // The local product goes into the Norvane one, whatever the dates.
        {"origem", {p("978", "AB1000", 1), p("978", "ABC000", 20)}, {{"ABC000", "AB1000"}}},
        {"origem2", {p("978", "ABC000", 1), p("978", "AB1000", 20)}, {{"ABC000", "AB1000"}}},
        // Same origin and day: the row further down stays.
        {"mesmo dia", {p("978", "ABC001", 5), p("978", "ABC002", 5)}, {{"ABC001", "ABC002"}}},
        {"mais novo fica", {p("978", "AB1001", 9), p("978", "AB1002", 5)}, {{"AB1002", "AB1001"}}},
        // A, B (local), C (after A): B into A, then A into C.
        {"tres", {p("978", "AB1000", 1), p("978", "ABC000", 30), p("978", "AB2000", 2)},
         {{"ABC000", "AB1000"}, {"AB1000", "AB2000"}}},
        // Groups by the trimmed barcode; a single row pairs with nothing.
        {"grupos", {p("111", "ABC001", 1), p("111 ", "ABC002", 2), p("222", "ABC003", 1)}, {{"ABC001", "ABC002"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto pares = catalog::ParesAutomaticos(c.lista);
        // This has to stop the test on a mismatch, because the loop below uses one index for both
        // vectors.
        ASSERT_EQ(pares.size(), c.pares.size());
        for (size_t i = 0; i < pares.size(); ++i) {
            EXPECT_EQ(pares[i].excluido.nbook, QString::fromLatin1(c.pares[i].first));
            EXPECT_EQ(pares[i].mantido.nbook, QString::fromLatin1(c.pares[i].second));
        }
    }
}

// Shared by the screen tests. It adds products and movements directly to the tables and counts
// them again after a merge, so that the results do not depend on what the screens report.
class DuplicadosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        drv::ensureApplication();
        // The current user is global state and one test changes it to SUPORTE, so the value is
        // kept here and put back in TearDown.
        antes_ = core::principal().vUsuario;
    }
    void TearDown() override
    {
        // Done here and not at the end of that test, because a failed ASSERT leaves the test body
        // early while TearDown still runs.
        core::principal().vUsuario = antes_;
        SistemaTest::TearDown();
    }
    // The title is derived from the code, so ABC001 gets "TITULO ABC001" and a test can recognise
    // the product on the screen. An empty statcd, the default, stands for a new product in these
    // tests; the list and selling prices are the same.
    void produto(const char* nb, const char* isbn, const char* dtcad, const char* statcd = "", const char* editora = "000010",
                 double lista = 10)
    {
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, author, dtcad, statcd, publisher, list, sellpr, "
                            "flagdados, flagpr, tpprod) values (?,?,?,?,?,?,?,?,?,?,?,'L')"),
             QVariantList{QString::fromLatin1(nb), QString::fromLatin1(isbn), QString(QStringLiteral("TITULO ") + QString::fromLatin1(nb)),
                          QStringLiteral("AUTOR"), QDate::fromString(QString::fromLatin1(dtcad), Qt::ISODate),
                          QString::fromLatin1(statcd), QString::fromLatin1(editora), lista, lista, false, false});
    }
    // Adds one movement to a product. A merge must carry it over to the product that is kept,
    // which movimentos() then shows.
    void movimento(const char* nb) { exec(QStringLiteral("insert into movest (nbook, filial) values (?, '001')"), {QString::fromLatin1(nb)}); }
    int existe(const char* nb) { return conta(QStringLiteral("select count(*) from livros where nbook=?"), {QString::fromLatin1(nb)}); }
    int movimentos(const char* nb) { return conta(QStringLiteral("select count(*) from movest where nbook=?"), {QString::fromLatin1(nb)}); }

    QString antes_;
};

TEST_P(DuplicadosTest, ManualMergeFromTheMainWindowStaysOpenForTheNextPair)
{
    produto("ABC001", "978", "2026-01-01");
    produto("ABC002", "978", "2026-01-02");
    // The movement belongs to the product that will be removed, so a merge that only deleted the
    // row would be noticed.
    movimento("ABC001");
    drv::ScopedUi ui;
    catalog::TFrmLvDupl f;
    f.show();
    EXPECT_FALSE(f.BtnOrfaos->isVisible()); // not the support user

    // Typed in lower case on purpose: the field must turn it into upper case before the search.
    drv::setText(f, QStringLiteral("Edit1"), QStringLiteral("abc001"));
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("ABC001"));
    // Return in the field searches for the product, as the button beside the second field does
    // further down.
    drv::pressKey(*f.Edit1, Qt::Key_Return);
    EXPECT_EQ(drv::text(f, QStringLiteral("Lv1TITLE")), QStringLiteral("TITULO ABC001"));
    drv::setText(f, QStringLiteral("Edit2"), QStringLiteral("ABC009"));
    drv::click(f, QStringLiteral("Btn2"));
    EXPECT_EQ(ui.lastText(), u8("Código não encontrado!"));
    drv::click(f, QStringLiteral("BtnOK")); // one side empty: nothing happens
    EXPECT_EQ(existe("ABC001"), 1);

    // The equal codes are refused on OK itself, without a search on the second side first.
    drv::setText(f, QStringLiteral("Edit2"), QStringLiteral("ABC001"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Os produtos selecionados possuem o mesmo código"));

    drv::setText(f, QStringLiteral("Edit2"), QStringLiteral("ABC002"));
    drv::click(f, QStringLiteral("Btn2"));
    // The answer No must leave both products alone. The same pair is then merged with Yes, without
    // being typed again.
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(existe("ABC001"), 1);
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Operação efetuada com sucesso!"));
    // Edit1 is the product removed and Edit2 the one kept. The movement changes owner, and the log
    // row holds the removed code in cliforn and the kept one in nbook.
    EXPECT_EQ(existe("ABC001"), 0);
    EXPECT_EQ(movimentos("ABC002"), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='JuntarLv' and cliforn='ABC001' and nbook='ABC002'")), 1);
    // Only the removed side is emptied, so another duplicate can be merged into the same product
    // right away. The window stays visible and no modal result is set.
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("ABC002"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.modalResult(), ui::mrNone);
}

TEST_P(DuplicadosTest, AFailedMergeLeavesBothProductsAndTheirMovements)
{
    produto("ABC001", "978", "2026-01-01");
    produto("ABC002", "978", "2026-01-02");
    movimento("ABC001");
    // Without its log table the merge fails when it comes to write the log. This shows whether the
    // work done up to then is undone.
    exec(QStringLiteral("alter table logus rename to logus_fora"));
    drv::ScopedUi ui;
    catalog::TFrmLvDupl f;
    // The codes are set without searching for either product, which is enough for BtnOK to go
    // ahead.
    f.Edit1->setText(QStringLiteral("ABC001"));
    f.Edit2->setText(QStringLiteral("ABC002"));
    f.show();
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("LOGUS"))) << ui.lastText().toStdString();
    // The product still exists, its movement is still its own and nothing was left under the other
    // code, so the merge is all or nothing.
    EXPECT_EQ(existe("ABC001"), 1);
    EXPECT_EQ(movimentos("ABC001"), 1);
    EXPECT_EQ(movimentos("ABC002"), 0);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("ABC001")); // ready to try again
    // The progress window must be gone after a failure as well as after a success.
    EXPECT_EQ(core::frmStatus, nullptr);
    // The table gets its name back before the fixture is torn down.
    exec(QStringLiteral("alter table logus_fora rename to logus"));
}

TEST_P(DuplicadosTest, OrphansMergeForTheSupportUserOnly)
{
    produto("ABC001", "111", "2026-01-01");
    produto("ABC002", "222", "2026-01-01");
    movimento("ABC001");
    // Just the first orphan can be merged. ABC003 has no target and ABC004 points to itself, so
    // both are skipped and the counter ends at 1.
    exec(QStringLiteral("insert into orfaos (nbook, novo) values ('ABC001', 'ABC002'), ('ABC003', null), ('ABC004', 'ABC004')"));
    // Set before the form is created and shown, since the orphan button is visible only to this
    // user.
    core::principal().vUsuario = QStringLiteral("SUPORTE");
    drv::ScopedUi ui;
    catalog::TFrmLvDupl f;
    f.show();
    ASSERT_TRUE(f.BtnOrfaos->isVisible());
    drv::click(f, QStringLiteral("BtnOrfaos"));
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("1"));
    EXPECT_EQ(movimentos("ABC002"), 1);
    EXPECT_EQ(existe("ABC001"), 1); // the orphan's row stays
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orfaos")), 3);
    // One log row, for the one orphan that was merged.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op='JuntarLv'")), 1);
}

TEST_P(DuplicadosTest, AuditListsEveryRowOfARepeatedBarcodeWithTheBranchStock)
{
    // Barcode 978 has two new products, which is what makes it a duplicate. Once it qualifies, all
    // its rows are listed, even ABC003, which is used and belongs to a publisher other than the
    // one filtered.
    produto("ABC001", "978", "2026-01-01");
    produto("ABC002", "978", "2026-01-02");
    produto("ABC003", "978", "2026-01-03", "U", "000099"); // used, other publisher: listed too
    produto("ABC004", "555", "2026-01-01");
    produto("ABC005", "555", "2026-01-01", "S");            // only one new product of 555
    // Only the stock of branch 001 counts in the list. ABC001 shows its 7, ABC002 shows 0 because
    // its 3 pieces are in branch 002, and ABC003 shows 0 because it has no stock row.
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('ABC001', '001', 7), ('ABC002', '002', 3)"));
    drv::ScopedUi ui;
    catalog::TFrmAudLvDupl f;
    f.show();
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("000010"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("3"));
    QStringList codigos;
    QList<int> disp;
    for (f.LvDupl.first(); !f.LvDupl.eof(); f.LvDupl.next()) {
        codigos << f.LvDupl[QStringLiteral("NBOOK")].asString();
        disp << f.LvDupl[QStringLiteral("DISP")].asInteger();
    }
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("ABC001"), QStringLiteral("ABC002"), QStringLiteral("ABC003")}));
    EXPECT_EQ(disp, (QList<int>{7, 0, 0}));
    EXPECT_FALSE(f.LvDupl[QStringLiteral("DESCRICAO")].asString().isEmpty());
}

TEST_P(DuplicadosTest, AuditPublisherNameAndReport)
{
    produto("ABC001", "978", "2026-01-01");
    produto("ABC002", "978", "2026-01-02");
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('000010', 'F', 'Editora Atica')"));
    drv::ScopedUi ui;
    catalog::TFrmAudLvDupl f;
    f.show();
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
    // Five characters are not a complete code, so the label is emptied; the sixth one brings the
    // publisher's name.
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("00001"));
    EXPECT_TRUE(f.LblEditora->text().isEmpty());
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("000010"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Editora Atica"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    QString visto;
    // Queued before the click because the preview is modal and is open while the click is still
    // running. The handler only notes which dialog appeared.
    ui.onModal([&visto](QDialog& d) {
        visto = d.objectName();
        return 0;
    });
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(visto, QStringLiteral("FrmPreview"));
    // The list must stand on its first row again after the report has been shown.
    EXPECT_EQ(f.LvDupl.recNo(), 1);
}

TEST_P(DuplicadosTest, JoinTwoProposesTheOldestAndClosesAfterTheMerge)
{
    // Inserted out of date order, so that the pair proposed must come from the dates and not from
    // the order of the rows.
    produto("ABC003", "978", "2026-01-03");
    produto("ABC001", "978", "2026-01-01");
    produto("ABC002", "978", "2026-01-02");
    drv::ScopedUi ui;
    catalog::TFrmAudLvDupl f;
    f.show();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    ASSERT_EQ(f.Qtde->text(), QStringLiteral("3"));
    // The cast is unchecked and holds only because BtnJuntar2 opens a TFrmLvDupl. The merge form
    // proposes the oldest product, ABC001, for removal and the next one, ABC002, as the one kept.
    ui.onModal([&ui](QDialog& d) {
        auto& m = static_cast<catalog::TFrmLvDupl&>(d);
        EXPECT_EQ(m.Edit1->text(), QStringLiteral("ABC001"));
        EXPECT_EQ(m.Edit2->text(), QStringLiteral("ABC002"));
        ui.answer(ui::Yes);
        drv::click(m, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnJuntar2"));
    EXPECT_EQ(existe("ABC001"), 0);
    EXPECT_EQ(existe("ABC003"), 1);
    // The list is read again after the merge: ABC002 and ABC003 still share the barcode, so two of
    // the three rows remain.
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("2"));
}

TEST_P(DuplicadosTest, AutomaticMergeFollowsTheRulesAndReopensTheList)
{
    produto("AB1000", "978", "2026-01-01");
    produto("ABC000", "978", "2026-01-30"); // local: goes into AB1000
    produto("AB2000", "978", "2026-01-02"); // later than AB1000: AB1000 goes into it
    produto("ABD001", "555", "2026-01-05");
    produto("ABD002", "555", "2026-01-05");
    // This movement has to travel twice, from ABC000 to AB1000 and then to AB2000, so it shows
    // that the merges run in the right order.
    movimento("ABC000");
    drv::ScopedUi ui;
    catalog::TFrmAudLvDupl f;
    f.show();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    ASSERT_EQ(f.Qtde->text(), QStringLiteral("5"));
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(existe("ABC000"), 1);
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui.lastText(), u8("Rotina concluída. Verifique se é necessário executá-la novamente"));
    // Five products less three merges leave two: AB2000 for barcode 978 and ABD002 for 555, where
    // both dates are equal and the lower row stays.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 2);
    EXPECT_EQ(existe("AB2000"), 1);
    EXPECT_EQ(existe("ABD002"), 1);
    EXPECT_EQ(movimentos("AB2000"), 1);
    // No barcode is repeated any more, so the reopened list is empty.
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("0"));
    EXPECT_EQ(core::frmStatus, nullptr);
}

// Covers the fixture's tests only; the pairing test above is a plain TEST and runs once.
NVX_INSTANTIATE_DB_TEST(DuplicadosTest);
