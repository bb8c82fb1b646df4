#include "consignment/schools/escolas.h"
#include "consignment/schools/gravacaoserie.h"
#include "consignment/schools/tfrminc_escola.h"
#include "consignment/schools/tfrmserie.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace drv = nvx::testing;

namespace {

class SerieTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TIPO_CLI) VALUES "
                            "('ES0001', 'C', 'COLEGIO BETA', 'I'), ('ES0002', 'C', 'ESCOLA ALFA', 'I')"));
        exec(QStringLiteral("INSERT INTO SERIES (NOME, INSTITUICAO) VALUES ('5 ANO', 'ES0001'), ('5 ANO', 'ES0002')"));
        exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, SERIE, ESCOLA) VALUES "
                            "(1, 'PAI001', 'ANA', '5 ANO', 'ES0001'), (2, 'PAI002', 'BIA', '5 ANO', 'ES0002')"));
    }
    qint64 serie(const char* escola)
    {
        return scalar(QStringLiteral("SELECT NREG FROM SERIES WHERE INSTITUICAO = ?"), {QString::fromLatin1(escola)})
            .toLongLong();
    }
};

// A grade students carry is kept, the same name in another school does not count; a
// rename carries the grade's students of that school only; a grade changed elsewhere
// since it was read is not overwritten.
TEST_P(SerieTest, DeleteKeepsGradesInUseAndRenameCarriesStudents)
{
    const qint64 beta = serie("ES0001"), alfa = serie("ES0002");
    EXPECT_FALSE(nvx::consignment::ExcluiSerie(conn(), beta));
    exec(QStringLiteral("DELETE FROM ALUNOS WHERE NREG = 2"));
    EXPECT_TRUE(nvx::consignment::ExcluiSerie(conn(), alfa));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SERIES")), 1);

    exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, SERIE, ESCOLA) VALUES (3, 'PAI003', 'CAIO', '5 ANO', 'ES0002')"));
    nvx::consignment::GravaSerie(conn(), beta, QStringLiteral("5 ANO A"), QStringLiteral("ES0001"), QStringLiteral("5 ANO"),
                                 QStringLiteral("ES0001"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SERIE FROM ALUNOS WHERE NREG = 1")).toString(), QStringLiteral("5 ANO A"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SERIE FROM ALUNOS WHERE NREG = 3")).toString(), QStringLiteral("5 ANO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ATUALIZAR FROM SERIES WHERE NREG = ?"), {beta}).toString(), QStringLiteral("S"));

    EXPECT_EQ(erroDe([&] {
                  nvx::consignment::GravaSerie(conn(), beta, QStringLiteral("6 ANO"), QStringLiteral("ES0001"),
                                               QStringLiteral("5 ANO"), QStringLiteral("ES0001"));
              }),
              nvx::db::DbError::messageOf(nvx::db::DbError::Kind::Conflict));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SERIE FROM ALUNOS WHERE NREG = 1")).toString(), QStringLiteral("5 ANO A"));
}

// The screen: the school filter, a new grade through the drop-down, and the in-use
// message on deleting a grade students carry.
TEST_P(SerieTest, ScreenFiltersAddsAndRefusesDeletingAGradeInUse)
{
    drv::ScopedUi ui;
    nvx::consignment::TFrmSerie f;
    f.show();
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEscola")), QStringLiteral("Todas as escolas"));
    drv::setText(f, QStringLiteral("EdtEscola"), QStringLiteral("ES0001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEscola")), QStringLiteral("COLEGIO BETA"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f.Modelo()->rowCount(), 1);

    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("1 ANO"));
    auto& cb = drv::child<QComboBox>(f, QStringLiteral("CbEscola"));
    cb.setCurrentIndex(cb.findData(QStringLiteral("ES0002")));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblNomeEscola")), QStringLiteral("ESCOLA ALFA"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SERIES WHERE NOME = '1 ANO' AND INSTITUICAO = 'ES0002' AND "
                                   "ATUALIZAR = 'S'")),
              1);

    drv::click(f, QStringLiteral("BtnFiltrar"));
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Este código está em uso. Não é possível excluí-lo"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SERIES")), 3);
}

// A web-shop quote gets its school only while it has none: a second workstation giving
// one is told no; a short or unregistered code shows no name.
TEST_P(SerieTest, QuoteGetsItsSchoolOnlyOnce)
{
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, NSITE, INSTITUICAO) VALUES (10, 77, '000000')"));
    EXPECT_TRUE(nvx::consignment::DaEscolaAoOrcamento(conn(), 10, QStringLiteral("ES0001")));
    EXPECT_FALSE(nvx::consignment::DaEscolaAoOrcamento(conn(), 10, QStringLiteral("ES0002")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT INSTITUICAO FROM CTRPED WHERE NPED = 10")).toString(), QStringLiteral("ES0001"));
    EXPECT_EQ(nvx::consignment::nomeEscola(QStringLiteral("ES0001")), QStringLiteral("COLEGIO BETA"));
    EXPECT_EQ(nvx::consignment::nomeEscola(QStringLiteral("ES000")), QString());
    EXPECT_EQ(nvx::consignment::nomeEscola(QStringLiteral("ES9999")), QString());
}

// A workbook allocation row keeps the product's 13-character barcode whole.
TEST_P(SerieTest, WorkbookRowKeepsTheWholeBarcode)
{
    exec("INSERT INTO APOSTILAS (NREG, NBOOK, ISBN) VALUES (1, '000001', '9788500000013')");
    EXPECT_EQ(scalar("SELECT ISBN FROM APOSTILAS WHERE NREG = 1").toString(), QStringLiteral("9788500000013"));
}

NVX_INSTANTIATE_DB_TEST(SerieTest);

} // namespace
