#include "consignment/schools/escolas.h"
#include "consignment/schools/gravacaoserie.h"
#include "consignment/schools/tfrminc_escola.h"
#include "consignment/schools/tfrmserie.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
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
    void TearDown() override
    {
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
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

// "Inclusão de Escola em Orçamentos": the list shows the web-shop quotes since the
// school year's start still without a school; a quote opened shows its customer; a
// short or unregistered code shows no name and leaves the quote as it was; the school
// chosen through "&E" is given; a quote another workstation gave a school first is
// told and the list read again.
TEST_P(SerieTest, QuoteScreenGivesTheSchoolShownOnly)
{
    exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, DT_ESCOLAR) VALUES ('001', 'LIVRARIA', ?)"), {QDate(2026, 1, 15)});
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('CL0001', 'C', 'JOAO DA SILVA')"));
    const auto orcamento = [this](int nped, int nsite, const char* escola, const QDate& data) {
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, NSITE, INSTITUICAO, DTPED, VLPED, CLIFORN) VALUES (?, ?, ?, ?, 1234.5, 'CL0001')"),
             {nped, nsite, QString::fromLatin1(escola), QDateTime(data, QTime(10, 0))});
    };
    orcamento(10, 77, "000000", QDate(2026, 2, 1));
    orcamento(11, 0, "000000", QDate(2026, 2, 1));  // not from the web shop
    orcamento(12, 78, "ES0001", QDate(2026, 2, 1)); // has its school
    orcamento(13, 79, "000000", QDate(2026, 1, 14)); // before the school year
    orcamento(14, 80, "000000", QDate(2026, 1, 15));
    nvx::core::DM->Empr.close();
    nvx::core::DM->Empr.open();
    const auto escolaDe = [this](int nped) {
        return scalar(QStringLiteral("SELECT INSTITUICAO FROM CTRPED WHERE NPED = ?"), {nped}).toString().trimmed();
    };
    nvx::core::registraEscolha(QStringLiteral("TFrmCad"), [](const nvx::core::PresetTela& p, QWidget*) {
        EXPECT_EQ(p.valor(QString(), QStringLiteral("Caption")).toString(), QStringLiteral("Cadastro de Escolas"));
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("ES0002")}, {QStringLiteral("NOME"), QStringLiteral("ESCOLA ALFA")}};
    });

    drv::ScopedUi ui;
    nvx::consignment::TFrmInc_Escola f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Inclusão de Escola em Orçamentos"));
    EXPECT_FALSE(f.BtnIncluir->isVisible());
    EXPECT_FALSE(f.BtnExcluir->isVisible());
    auto& grade = drv::child<QTableView>(f, QStringLiteral("GrdManutencao"));
    ASSERT_EQ(grade.model()->rowCount(), 2);
    EXPECT_EQ(grade.model()->index(0, 0).data().toInt(), 10);
    EXPECT_EQ(grade.model()->index(1, 0).data().toInt(), 14);

    // A double click opens the quote with its customer; codes that name no school
    // leave it as it was.
    for (const char* codigo : {"ES000", "ES9999"}) {
        SCOPED_TRACE(codigo);
        grade.setCurrentIndex(grade.model()->index(0, 0));
        Q_EMIT grade.doubleClicked(grade.model()->index(0, 0));
        ASSERT_TRUE(f.NaFicha());
        EXPECT_EQ(drv::text(f, QStringLiteral("LblPedido")), QStringLiteral("10"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblData")), QStringLiteral("01/02/2026"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblValor")), QStringLiteral("1.234,50"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblCliente")), QStringLiteral("JOAO DA SILVA"));
        drv::setText(f, QStringLiteral("EdtEscola"), QString::fromLatin1(codigo));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblEscola")), QString());
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_FALSE(f.NaFicha());
        EXPECT_EQ(escolaDe(10), QStringLiteral("000000"));
    }

    // The school picked through "&E".
    grade.setCurrentIndex(grade.model()->index(0, 0));
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::click(f, QStringLiteral("BtnE"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtEscola")), QStringLiteral("ES0002"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEscola")), QStringLiteral("ESCOLA ALFA"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(escolaDe(10), QStringLiteral("ES0002"));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(grade.model()->rowCount(), 2); // until the screen is opened again

    // Another workstation was first.
    exec(QStringLiteral("UPDATE CTRPED SET INSTITUICAO = 'ES0001' WHERE NPED = 14"));
    grade.setCurrentIndex(grade.model()->index(1, 0));
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPedido")), QStringLiteral("14"));
    drv::setText(f, QStringLiteral("EdtEscola"), QStringLiteral("ES0002"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este orçamento já recebeu uma escola em outra estação.")});
    EXPECT_EQ(escolaDe(14), QStringLiteral("ES0001"));
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(grade.model()->rowCount(), 0);
}

// A workbook allocation row keeps the product's 13-character barcode whole.
TEST_P(SerieTest, WorkbookRowKeepsTheWholeBarcode)
{
    exec("INSERT INTO APOSTILAS (NREG, NBOOK, ISBN) VALUES (1, '000001', '9788500000013')");
    EXPECT_EQ(scalar("SELECT ISBN FROM APOSTILAS WHERE NREG = 1").toString(), QStringLiteral("9788500000013"));
}

NVX_INSTANTIATE_DB_TEST(SerieTest);

} // namespace
