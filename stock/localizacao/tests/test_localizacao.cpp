/*
 * Drives the location and weight screen against a database, filling its fields and clicking its
 * buttons as a user would, then reads estoque and livros back with SQL. Each test builds its own
 * form over the two products the fixture inserts, and the messages caught by ui_ show whether the
 * screen complained. The cases cover plain saves, a stock row created on save, a code changed
 * after the search and weights that are refused.
 */
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/testing/scriptedui.h"
#include "stock/localizacao/localizacaoproduto.h"
#include "stock/localizacao/tfrmloclv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using nvx::core::principal;

namespace {

// Product 000001 starts with a stock row at A1 and a weight of 350, product 000002 with neither,
// so one takes the update path of a save and the other the insert path.
class LocalizacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec("insert into livros (nbook, author, title, moeda, sellpr, list, di, peso, ativo) "
             "values ('000001', 'MACHADO', 'DOM CASMURRO', 'R$', 30, 40, 'D', 350, ?)", {true});
        exec("insert into livros (nbook, author, title, moeda, sellpr, list, di, ativo) "
             "values ('000002', 'ALENCAR', 'IRACEMA', 'R$', 10, 12, 'D', ?)", {true});
        // The five quantities the screen shows all differ, so a label fed from the wrong field
        // fails the text check; they add up to 15, the sum compared after the saves.
        exec("insert into estoque (nbook, filial, disp, exame, ev, dp, consig, reserva, locest) "
             "values ('000001', ?, 5, 2, 1, 3, 4, 0, 'A1')", {principal().vFilial});
    }
    void TearDown() override
    {
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    QString local(const char* nbook)
    {
        return scalar("select locest from estoque where nbook = ? and filial = ?",
                      {QString::fromLatin1(nbook), principal().vFilial}).toString();
    }
    int peso(const char* nbook) { return conta("select peso from livros where nbook = ?", {QString::fromLatin1(nbook)}); }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& m : ui_.messages())
            r << m.text;
        return r;
    }
    nvx::testing::ScopedUi ui_;
};

// Two saves run on the same form, which also shows that a save leaves it ready for the next
// search.
TEST_P(LocalizacaoTest, TheSearchShowsTheStockLineAndOkWritesLocationAndWeight)
{
    nvx::stock::TFrmLocLv f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Localização/Peso de Produto"));
    EXPECT_EQ(f.EdtLocEst->maxLength(), 6);
    f.BtnOK->click(); // nothing searched: nothing written, nothing said
    EXPECT_TRUE(mensagens().isEmpty());

    f.EdtCod->setText(QStringLiteral("000001"));
    // Emitting the signal stands for pressing Enter in the field; the other searches click
    // BtnPesq.
    Q_EMIT f.EdtCod->returnPressed();
    EXPECT_EQ(f.EdtTit->text(), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(f.EdtLocEst->text(), QStringLiteral("A1"));
    EXPECT_EQ(f.EdtPeso->text(), QStringLiteral("350"));
    EXPECT_EQ(f.Estoque->text(), QStringLiteral("Disp: 5  Exame: 2  Cgr: 1  Dp: 3  Consig: 4"));

    // A weight of 0 keeps the stored one; the location is written.
    f.EdtLocEst->setText(QStringLiteral("B7"));
    f.EdtPeso->setText(QStringLiteral("0"));
    f.BtnOK->click();
    EXPECT_EQ(local("000001"), QStringLiteral("B7"));
    EXPECT_EQ(peso("000001"), 350);
    EXPECT_TRUE(f.EdtCod->text().isEmpty() && f.EdtLocEst->text().isEmpty() && f.Estoque->text().isEmpty());
    EXPECT_EQ(f.EdtPeso->text(), QStringLiteral("0"));

    // An empty location is written empty; a weight above 0 replaces the stored one.
    f.EdtCod->setText(QStringLiteral("000001"));
    f.BtnPesq->click();
    f.EdtLocEst->clear();
    f.EdtPeso->setText(QStringLiteral("420"));
    f.BtnOK->click();
    EXPECT_TRUE(local("000001").isEmpty());
    EXPECT_EQ(peso("000001"), 420);
    // The quantities are untouched.
    EXPECT_EQ(conta("select disp + exame + ev + dp + consig from estoque where nbook = '000001'"), 15);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_P(LocalizacaoTest, AMissingStockRowIsCreatedWithTheLocationAndZeros)
{
    nvx::stock::TFrmLocLv f;
    f.EdtCod->setText(QStringLiteral("000002"));
    f.BtnPesq->click();
    EXPECT_TRUE(f.EdtLocEst->text().isEmpty());
    EXPECT_TRUE(f.Estoque->text().isEmpty());
    EXPECT_EQ(f.EdtPeso->text(), QStringLiteral("0")); // no weight stored
    f.EdtLocEst->setText(QStringLiteral("C3"));
    f.EdtPeso->setText(QStringLiteral("200"));
    f.BtnOK->click();
    EXPECT_EQ(local("000002"), QStringLiteral("C3"));
    // A null in one of these columns would fail its comparison with 0 and make the count 0, so
    // this also proves that the new row has real zeros.
    EXPECT_EQ(conta("select count(*) from estoque where nbook = '000002' and disp = 0 and dp = 0 and reserva = 0 "
                    "and qtped = 0 and consig = 0 and exame = 0 and ev = 0 and qtsep = 0"), 1);
    EXPECT_EQ(peso("000002"), 200);
}

TEST_P(LocalizacaoTest, ACodeChangedAfterTheSearchIsSearchedAgainFirst)
{
    nvx::stock::TFrmLocLv f;
    f.EdtCod->setText(QStringLiteral("000001"));
    f.BtnPesq->click();
    f.EdtCod->setText(QStringLiteral("000002"));
    f.EdtLocEst->setText(QStringLiteral("Z9"));
    // produto_ still holds 000001 while the field says 000002, so this click only searches.
    f.BtnOK->click();
    // Nothing written to either: the new code was searched and is shown.
    EXPECT_EQ(local("000001"), QStringLiteral("A1"));
    EXPECT_EQ(conta("select count(*) from estoque where nbook = '000002'"), 0);
    EXPECT_EQ(f.EdtTit->text(), QStringLiteral("IRACEMA"));
    // The search emptied the location because 000002 has no stock row, so Z9 is typed again before
    // the second click saves it.
    f.EdtLocEst->setText(QStringLiteral("Z9"));
    f.BtnOK->click();
    EXPECT_EQ(local("000002"), QStringLiteral("Z9"));
    EXPECT_EQ(local("000001"), QStringLiteral("A1"));
}

TEST_P(LocalizacaoTest, ARefusedWeightWritesNothing)
{
    // A decimal, a word, a negative and the first whole number above the 99,999 limit.
    for (const char* texto : {"12,5", "abc", "-3", "100000"}) {
        SCOPED_TRACE(texto);
        nvx::stock::TFrmLocLv f;
        f.EdtCod->setText(QStringLiteral("000001"));
        f.BtnPesq->click();
        f.EdtLocEst->setText(QStringLiteral("NOVO"));
        f.EdtPeso->setText(QString::fromLatin1(texto));
        // Leaves only what the next click says for the comparison below.
        ui_.clearMessages();
        f.BtnOK->click();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Peso inválido")});
        EXPECT_EQ(local("000001"), QStringLiteral("A1"));
        EXPECT_EQ(peso("000001"), 350);
        EXPECT_EQ(f.EdtLocEst->text(), QStringLiteral("NOVO")); // the fields stay as typed
    }
    // The accepted edges: the highest weight, and empty text read as 0.
    EXPECT_EQ(nvx::stock::PesoDigitado(QStringLiteral("99999")), 99999);
    EXPECT_EQ(nvx::stock::PesoDigitado(QString()), 0);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(LocalizacaoTest);
