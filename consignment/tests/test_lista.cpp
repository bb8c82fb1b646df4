/*
 * Checks the list picker against four seeded lists, both as a form driven directly and as a modal
 * chooser. The filter test types criteria, clicks the filter button and reads the result from the
 * shared DM->Lista dataset, while the picker test opens the screen by its registered name with
 * preset properties. The screens must therefore be registered before a test body runs, and are
 * cleared again before the base fixture is torn down.
 */
#include "consignment/tfrmlista.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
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
        // List 4's grade differs from "5 ANO" in its underscore, which lets a test tell a literal
        // "_" from a LIKE wildcard.
        exec(QStringLiteral("INSERT INTO CTRLISTA (NPED, CLIFORN, SERIE, VLPED) VALUES "
                            "(1, 'ES0001', '5 ANO', 100), (2, 'ES0001', '1 ANO', 80), (3, 'ES0002', '5 ANO', 90), "
                            "(4, 'ES0002', '5_ANO B', 70)"));
        // escolheEmTela looks the screen up by the name "TFrmLista", so it has to be registered
        // first.
        nvx::consignment::registraTelas();
    }
    void TearDown() override
    {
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
        // The numbers are copied out in dataset order while the form is still alive, so the
        // expectations check sorting as well as content.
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
    // List 2 belongs to ES0001 and has grade "1 ANO", so the number overrides both other criteria.
    EXPECT_EQ(filtra(QStringLiteral("ES0002"), QStringLiteral("2"), QStringLiteral("X")), QList<int>{2});
    EXPECT_EQ(filtra(QStringLiteral("ES0001"), QString(), QString()), (QList<int>{2, 1}));
    EXPECT_EQ(filtra(QStringLiteral("ES0001"), QString(), QStringLiteral("5")), QList<int>{1});
    // As a wildcard, "5_" would also match "5 ANO" and bring in lists 1 and 3.
    EXPECT_EQ(filtra(QString(), QString(), QStringLiteral("5_")), QList<int>{4});
    EXPECT_EQ(filtra(QString(), QString(), QString()), (QList<int>{2, 1, 3, 4}));
    // Text that is not a number finds nothing; it is not treated as a blank criterion, which would
    // list all four.
    EXPECT_EQ(filtra(QString(), QStringLiteral("abc"), QString()), QList<int>{});
}

// The order screen's picker: the company's institution preset, including disabled,
// and the chosen list's number as the answer; nothing on cancel.
TEST_P(ListaTest, PickerAnswersTheChosenListOfThePresetInstitution)
{
    nvx::testing::ScopedUi ui;
    const nvx::core::PresetTela preset{QStringLiteral("TFrmLista"),
                                       {{QString(), QStringLiteral("DefinirBotoes"), true},
                                        {QStringLiteral("BtnIncluir"), QStringLiteral("Enabled"), false},
                                        {QStringLiteral("BtnImpEscola"), QStringLiteral("Visible"), false},
                                        {QStringLiteral("DBCF"), QStringLiteral("Text"), QStringLiteral("ES0002")}}};
    ui.onModal([](QDialog& d) {
        EXPECT_FALSE(drv::child<QWidget>(d, QStringLiteral("BtnIncluir")).isEnabled());
        EXPECT_EQ(drv::text(d, QStringLiteral("LblNomeEscola")), QStringLiteral("ESCOLA ALFA"));
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        // Two rows without a click on BtnFiltrar: presetting DBCF is enough to filter.
        EXPECT_EQ(grade.model()->rowCount(), 2);
        EXPECT_EQ(grade.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome da Instituição"));
        // Row 1 is the second list of ES0002, after "5 ANO", hence the answer 4.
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

NVX_INSTANTIATE_DB_TEST(ListaTest);

} // namespace
