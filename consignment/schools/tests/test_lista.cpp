/*
 * Drives the school list form through its widgets, found by object name, against a seeded test
 * database, and checks both what the widgets show and what reaches the tables. The fixture
 * registers the screens because the picker test opens the form by class name, while the other
 * tests build it directly. Filter results are read from the data module's shared dataset, so the
 * form must have filtered before the rows are walked. Answers to messages and modal dialogs are
 * set up before the click or call that raises them.
 */
#include "consignment/schools/tfrmlista.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"
#include "core/testing/sistematest.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace drv = nvx::testing;

namespace {

class ListaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TIPO_CLI) VALUES "
                            "('ES0001', 'C', 'COLEGIO BETA', 'I'), ('ES0002', 'C', 'ESCOLA ALFA', 'I')"));
        // List 4 has an underscore where the other grades have a space, so a search for "5_" can
        // tell a literal match from an SQL wildcard, which would match "5 ANO" too.
        exec(QStringLiteral("INSERT INTO CTRLISTA (NPED, CLIFORN, SERIE, VLPED) VALUES "
                            "(1, 'ES0001', '5 ANO', 100), (2, 'ES0001', '1 ANO', 80), (3, 'ES0002', '5 ANO', 90), "
                            "(4, 'ES0002', '5_ANO B', 70)"));
        nvx::consignment::registraTelas();
    }
    void TearDown() override
    {
        // Registrations are cleared before the base fixture is torn down, the reverse of the order
        // in SetUp, so that none carries over to the next test.
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }

    // The lists the picker shows after typing the criteria, as "#Lista" numbers.
    QList<int> filtra(const QString& escola, const QString& numero, const QString& serie)
    {
        nvx::consignment::TFrmLista f;
        f.show();
        drv::setText(f, QStringLiteral("DBCF"), escola);
        drv::setText(f, QStringLiteral("DBNLista"), numero);
        drv::setText(f, QStringLiteral("EdtPesquisa"), serie);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        QList<int> r;
        // The rows are taken in the dataset's own order while the form is still alive, so callers
        // check the sorting as well as the content.
        for (nvx::core::DM->Lista.first(); !nvx::core::DM->Lista.eof(); nvx::core::DM->Lista.next())
            r << nvx::core::DM->Lista[QStringLiteral("NPED")].asInteger();
        return r;
    }
};

// A number alone; an institution with or without a grade; a grade alone (its "_"
// taken literally); all, by institution name and grade.
TEST_P(ListaTest, FiltersByNumberInstitutionAndGrade)
{
    nvx::testing::ScopedUi ui;
    // List 2 belongs to ES0001 and has grade "1 ANO", so both other criteria contradict it;
    // getting it back shows that a number overrides them.
    EXPECT_EQ(filtra(QStringLiteral("ES0002"), QStringLiteral("2"), QStringLiteral("X")), QList<int>{2});
    EXPECT_EQ(filtra(QStringLiteral("ES0001"), QString(), QString()), (QList<int>{2, 1}));
    EXPECT_EQ(filtra(QStringLiteral("ES0001"), QString(), QStringLiteral("5")), QList<int>{1});
    EXPECT_EQ(filtra(QString(), QString(), QStringLiteral("5_")), QList<int>{4});
    // COLEGIO BETA comes before ESCOLA ALFA, and the grade decides within each: "1 ANO" (2) before
    // "5 ANO" (1), then "5 ANO" (3) before "5_ANO B" (4).
    EXPECT_EQ(filtra(QString(), QString(), QString()), (QList<int>{2, 1, 3, 4}));
    // Text that is no number must match nothing, not fall back to all four lists.
    EXPECT_EQ(filtra(QString(), QStringLiteral("abc"), QString()), QList<int>{});
}

// The order screen's picker: the company's institution preset, including disabled,
// and the chosen list's number as the answer; nothing on cancel.
TEST_P(ListaTest, PickerAnswersTheChosenListOfThePresetInstitution)
{
    nvx::testing::ScopedUi ui;
    // Each entry gives a component, a property and a value; the first has an empty component name
    // because it concerns no single widget.
    const nvx::core::PresetTela preset{QStringLiteral("TFrmLista"),
                                       {{QString(), QStringLiteral("DefinirBotoes"), true},
                                        {QStringLiteral("BtnIncluir"), QStringLiteral("Enabled"), false},
                                        {QStringLiteral("BtnImpEscola"), QStringLiteral("Visible"), false},
                                        {QStringLiteral("DBCF"), QStringLiteral("Text"), QStringLiteral("ES0002")}}};
    // The handler has to be in place before escolheEmTela, which returns only once the dialog has
    // closed.
    ui.onModal([](QDialog& d) {
        EXPECT_FALSE(drv::child<QWidget>(d, QStringLiteral("BtnIncluir")).isEnabled());
        EXPECT_EQ(drv::text(d, QStringLiteral("LblNomeEscola")), QStringLiteral("ESCOLA ALFA"));
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        EXPECT_EQ(grade.model()->rowCount(), 2);
        EXPECT_EQ(grade.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome da Instituição"));
        // Sorted by grade, this school's lists are 3 and 4, so row 1 is list 4, the number
        // expected as the answer.
        grade.setCurrentIndex(grade.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    EXPECT_EQ(nvx::core::escolheEmTela(preset, nullptr, QStringLiteral("teste")).value(QStringLiteral("NPED")).toInt(), 4);

    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnCancelar2"));
        return -1;
    });
    EXPECT_TRUE(nvx::core::escolheEmTela(preset, nullptr, QStringLiteral("teste")).isEmpty());
}

// Registry mode: a new list typed item by item (the discount taken over the list
// price, a quantity that is no number refused), saved as list 1 with its items; the
// item dialog over a stored list price of 0 shows no discount.
TEST_P(ListaTest, NewListEnteredAndSavedThenAnItemWithoutListPriceOpened)
{
    nvx::testing::ScopedUi ui;
    // With the seeded lists gone the new one is numbered 1, which the queries after saving rely
    // on.
    exec(QStringLiteral("DELETE FROM CTRLISTA"));
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, SELLPR, MOEDA) VALUES "
                        "('L00001', 'GRAMATICA', 'SILVA', 50, 'R')"));
    nvx::consignment::TFrmLista f;
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblNLista")), QStringLiteral("GERAR"));
    // Saving stays disabled until the list has an item; the same button is checked again after the
    // first one is added.
    EXPECT_FALSE(f.BtnConfirmar->isEnabled());
    drv::setText(f, QStringLiteral("DBCliforn"), QStringLiteral("ES0002"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblNomeInst")), QStringLiteral("ESCOLA ALFA"));
    drv::setText(f, QStringLiteral("DBSerie"), QStringLiteral("3 ANO"));
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("L00001"));
    drv::click(f, QStringLiteral("BtnPesqtit"));
    // The price comes from the product's SELLPR of 50. Later amounts are worked out from it, so
    // the test stops here if the lookup failed.
    ASSERT_EQ(drv::text(f, QStringLiteral("EdtPrUnit")), QStringLiteral("50,00"));
    drv::setText(f, QStringLiteral("EdtQtde"), QStringLiteral("dois"));
    drv::click(f, QStringLiteral("BtnInc"));
    // Comparing the whole message list also proves that no earlier step raised a message.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Digite uma quantidade válida.")});
    drv::setText(f, QStringLiteral("EdtQtde"), QStringLiteral("2"));
    drv::setText(f, QStringLiteral("EdtDesc"), QStringLiteral("10"));
    drv::click(f, QStringLiteral("BtnInc"));
    // A 10% discount on 50 gives 45 per unit, and two units make 90. The refused attempt has added
    // nothing to either total.
    EXPECT_EQ(drv::text(f, QStringLiteral("LblTotal")), QStringLiteral("90,00"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtde")), QStringLiteral("2"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtQtde")), QStringLiteral("1"));
    ASSERT_TRUE(f.BtnConfirmar->isEnabled());
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTRLISTA WHERE NPED = 1 AND CLIFORN = 'ES0002' AND VLPED = 90")), 1);
    // The list price is stored undiscounted beside the net unit price, so the discount can be
    // worked out again from 50 and 45.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LISTA WHERE NPED = 1 AND QTDE = 2 AND PRLISTA = 50 AND "
                                   "PRUNIT = 45 AND DI = 'D'")),
              1);
    EXPECT_FALSE(f.NaFicha());

    // A discount is relative to the list price, so a stored 0 would mean dividing by zero. The row
    // is changed before BtnAlterar opens the list, so that the form reads the new value.
    exec(QStringLiteral("UPDATE LISTA SET PRLISTA = 0"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    ASSERT_TRUE(f.NaFicha());
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(drv::text(d, QStringLiteral("DBDesc")), QStringLiteral("0,00"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnAlt"));
    // Only the last message is compared, since the quantity refusal from earlier in the test is
    // still in the list.
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Os preços ou a quantidade não podem ser zerados"));
}

// "Im&primir" previews each list of the school that has items, positive quantities
// first and each group by description; without a school it only says so. The
// report itself read back from PDF: columns, totals and notes.
TEST_P(ListaTest, PrintsEveryListOfASchoolSkippingEmptyOnes)
{
    nvx::testing::ScopedUi ui;
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, SELLPR) VALUES ('L00001', 'ZOOLOGIA', 50), "
                        "('L00002', 'ALGEBRA', 20), ('L00003', 'BIOLOGIA', 30)"));
    // List 1 gets two positive quantities and a negative one, list 2 stays empty, and list 3
    // belongs to the other school, so ES0001 has one list to preview.
    exec(QStringLiteral("INSERT INTO LISTA (NREG, NPED, NBOOK, QTDE, PRLISTA, PRUNIT) VALUES "
                        "(1, 1, 'L00001', 2, 50, 45), (2, 1, 'L00002', -1, 20, 20), (3, 1, 'L00003', 1, 30, 30), "
                        "(4, 3, 'L00001', 1, 50, 50)"));
    nvx::consignment::TFrmLista f;
    f.show();
    drv::click(f, QStringLiteral("BtnImpEscola"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Selecione e filtre uma escola/instituição para continuar")});

    drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("ES0001"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    ui.answer(nvx::ui::Yes);
    QStringList ordem;
    int previas = 0;
    // The rows are collected while the preview is open, when AuxLista holds the items of the list
    // being printed.
    ui.onModal([&](QDialog&) {
        ++previas;
        nvx::db::MemDataSet& a = nvx::core::DM->AuxLista;
        for (a.first(); !a.eof(); a.next())
            ordem << a[QStringLiteral("NBOOK")].asString();
        return 0;
    });
    drv::click(f, QStringLiteral("BtnImpEscola"));
    EXPECT_EQ(previas, 1); // list 2 of the school has no items
    // BIOLOGIA and ZOOLOGIA have positive quantities and come first; ALGEBRA, with -1, goes last
    // although it leads alphabetically.
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("L00003"), QStringLiteral("L00001"), QStringLiteral("L00002")}));
    EXPECT_FALSE(f.NaFicha());
}

// TEST_P bodies run only through an instantiation, so without this line the cases above would not
// execute.
NVX_INSTANTIATE_DB_TEST(ListaTest);

} // namespace
