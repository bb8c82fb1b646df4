/*
 * Drives the registry screens for currencies, conservation states, shelves, marketplace publisher
 * names and product activation as a user would, by typing and clicking. Most of them work on
 * datasets of the shared DM, so the tests check two things: what the dataset holds while the
 * screen is open or after it closes, and what SQL finds in the tables. Rows are inserted before
 * the screen loads them. Nested ScopedUi objects script the questions and collect the messages of
 * one step at a time.
 */
#include "catalog/tfrmconserv.h"
#include "catalog/tfrmdolar.h"
#include "catalog/tfrmeditoras_ev.h"
#include "catalog/tfrmestantes.h"
#include "catalog/tfrmlvativo.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::core::DM;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace cat = nvx::catalog;

namespace {

class TabelasUsadosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Qt needs an application object before any widget is built, and the tests create their
        // forms right after this.
        drv::ensureApplication();
    }
    // Shows the registry modally, runs `passos` on it and leaves by "Sair".
    static void roda(nvx::core::TFrmManPageControl& f, const std::function<void()>& passos)
    {
        ScopedUi ui;
        ui.onModal([&](QDialog&) {
            passos();
            drv::click(f, QStringLiteral("BtnSair"));
            return -1;
        });
        f.showModal();
    }
    // Presses Enter in the search field of a registry.
    static void enter(nvx::core::TFrmManPageControl& f) { drv::pressKey(*f.EdtPesquisa, Qt::Key_Return); }
};

// Goes through insert, refused save, save and three deletions on one form. The code field is open
// only while a new currency is being entered, and is locked again once it is saved.
TEST_P(TabelasUsadosTest, CurrenciesKeepTheirDateAndAreNotDeletedWhileInUse)
{
    exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('USD', 'DOLAR', 5)");
    exec("INSERT INTO LIVROS (NBOOK, MOEDA) VALUES ('000001', 'USD')");
    cat::TFrmDolar f;
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_TRUE(f.DBCodigo->isEnabled());
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("EUR"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("EURO"));
    drv::setText(f, QStringLiteral("DBValor"), QStringLiteral("6"));
    // Digits are typed as day, month and two-digit year, so "010224" is 1 February 2024, a
    // Thursday, which the weekday label must show.
    drv::setText(f, QStringLiteral("DBData"), QStringLiteral("010224"));
    EXPECT_EQ(f.LblDsemana->text(), QStringLiteral("quinta-feira"));
    // A date still without its year is no date: nothing is saved.
    f.DBData->clear();
    drv::setText(f, QStringLiteral("DBData"), QStringLiteral("0102"));
    {
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnConfirmar"));
        // The refusal is silent: no message appears, the form stays on the record card, and the
        // table still has only the USD row.
        EXPECT_TRUE(ui.texts().isEmpty());
    }
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(conta("select count(*) from moedas"), 1);
    f.DBData->clear();
    drv::setText(f, QStringLiteral("DBData"), QStringLiteral("010224"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_FALSE(f.DBCodigo->isEnabled());
    EXPECT_EQ(scalar("select data from moedas where codigo = 'EUR'").toDate(), QDate(2024, 2, 1));

    // No to the question keeps it; a currency of a product stays anyway.
    ASSERT_TRUE(DM->Moedas.locate(QStringLiteral("CODIGO"), QStringLiteral("EUR")));
    {
        ScopedUi ui;
        ui.answer(nvx::ui::No);
        drv::click(f, QStringLiteral("BtnExcluir"));
    }
    ASSERT_TRUE(DM->Moedas.locate(QStringLiteral("CODIGO"), QStringLiteral("USD")));
    {
        ScopedUi ui;
        // Yes is answered here, so what stops the deletion is the product 000001 that uses USD,
        // not the reply.
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(ui.lastText(), u8("Existem produtos cadastrados com esta moeda. Não é possível excluir"));
    }
    // EUR survived because of the No and USD because of its product.
    EXPECT_EQ(conta("select count(*) from moedas"), 2);
    ASSERT_TRUE(DM->Moedas.locate(QStringLiteral("CODIGO"), QStringLiteral("EUR")));
    {
        ScopedUi ui;
        // No product uses EUR, so the same Yes now deletes it.
        ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
    }
    EXPECT_EQ(conta("select count(*) from moedas where codigo = 'EUR'"), 0);
}

// The filters are set on datasets other screens share. One left behind would hide records from
// them, so the full count must be back after closing.
TEST_P(TabelasUsadosTest, FiltersOnTheSharedTablesGoAwayWhenTheRegistryCloses)
{
    // The lower-case "capa rasgada" is there on purpose: searching "CAPA" must find 2 of the 3
    // rows, whatever their case.
    for (const char* d : {"CAPA GASTA", "MIOLO MANCHADO", "capa rasgada"})
        exec("INSERT INTO CONSERVACAO (ORDEM, DESCRICAO, MARCA) VALUES (1, ?, ?)", {u8(d), false});
    DM->Conserv.open();
    {
        cat::TFrmConserv f;
        roda(f, [&] {
        drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("CAPA"));
        enter(f);
        EXPECT_EQ(DM->Conserv.recordCount(), 2);
        f.EdtPesquisa->clear();
        // Filtering with the field empty lifts the previous filter, bringing back all 3 rows.
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(DM->Conserv.recordCount(), 3);
        drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("MIOLO"));
        enter(f);
        EXPECT_EQ(DM->Conserv.recordCount(), 1);
        });
    }
    EXPECT_EQ(DM->Conserv.recordCount(), 3);

    exec("INSERT INTO ESPEC (CODIGO, NOME, ESTANTE) VALUES ('HIS', 'HISTORIA', 'E1'), ('LIT', 'LITERATURA', 'E2')");
    exec("INSERT INTO LIVROS (NBOOK, SUBJ3) VALUES ('000001', 'LIT')");
    // Reopened so that the dataset sees the rows just inserted by SQL behind its back.
    DM->ESPEC.close();
    DM->ESPEC.open();
    // This form outlives the last check of the test, so the filter must go when the screen closes,
    // not when the form is destroyed.
    cat::TFrmEstantes f;
    roda(f, [&] {
    // No Enter here: typing alone must place the cursor on LIT, which is the record the delete
    // button then acts on.
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("LIT"));
    EXPECT_EQ(DM->ESPEC[QStringLiteral("CODIGO")].asString(), QStringLiteral("LIT"));
    {
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnExcluir"));
        // Product 000001 has LIT in SUBJ3. The whole list of texts is compared, so the refusal
        // must come alone, with no confirmation question before it.
        EXPECT_EQ(ui.texts(), QStringList{u8("Esta especialidade está em uso. Não é possível excluí-la")});
    }
    EXPECT_EQ(conta("select count(*) from espec"), 2);
    // "HIST" is longer than the code "HIS", so the match has to come from the name "HISTORIA".
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("HIST"));
    enter(f);
    EXPECT_EQ(DM->ESPEC.recordCount(), 1);
    });
    EXPECT_EQ(DM->ESPEC.recordCount(), 2);
}

// Renaming reaches the rows of CAD_EV whose EDITORA equals the publisher's previous name, not all
// the rows of its books. Copy 2 belongs to the same book but carries "OUTRA", so it must stay as
// it is.
TEST_P(TabelasUsadosTest, AMarketplaceNameRenamesThePublishersUsedCopies)
{
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED0001', 'F', 'EDITORA UM'), ('ED0002', 'F', 'SEM ESTOQUE')");
    exec("INSERT INTO LIVROS (NBOOK, PUBLISHER) VALUES ('000001', 'ED0001'), ('000002', 'ED0002')");
    exec("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('000001', '001', 1), ('000002', '001', 0)");
    exec("INSERT INTO CAD_EV (COD_EV, NBOOK, EDITORA) VALUES (1, '000001', 'EDITORA UM'), (2, '000001', 'OUTRA')");
    cat::TFrmEditoras_EV f;
    ScopedUi ui;
    ui.onModal([&](QDialog&) {
        // Two publishers exist but one is listed; the book of ED0002 has zero stock and no
        // marketplace copy.
        EXPECT_EQ(f.Tabela()->recordCount(), 1);
        EXPECT_FALSE(f.BtnIncluir->isVisible());
        drv::click(f, QStringLiteral("BtnAlterar"));
        EXPECT_FALSE(f.DBNome->isEnabled());
        drv::click(f, QStringLiteral("BtnCopiaNome"));
        EXPECT_EQ(f.DBNomeEV->text(), QStringLiteral("EDITORA UM"));
        f.DBNomeEV->clear();
        // The first change has no earlier marketplace name to follow, so copy 1 is found by the
        // registered name: "EDITORA UM" becomes "EDITORA 1".
        drv::setText(f, QStringLiteral("DBNomeEV"), QStringLiteral("EDITORA 1"));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        // And once more: the copies follow the marketplace name it had.
        drv::click(f, QStringLiteral("BtnAlterar"));
        f.DBNomeEV->clear();
        // Now copy 1 holds "EDITORA 1", so only a match on the previous marketplace name can turn
        // it into "ED. UM".
        drv::setText(f, QStringLiteral("DBNomeEV"), QStringLiteral("ED. UM"));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        return int(nvx::ui::mrOk);
    });
    f.showModal();
    EXPECT_EQ(scalar("select nome_ev from cliforn where codigo = 'ED0001'").toString(), QStringLiteral("ED. UM"));
    EXPECT_EQ(scalar("select editora from cad_ev where cod_ev = 1").toString(), QStringLiteral("ED. UM"));
    EXPECT_EQ(scalar("select editora from cad_ev where cod_ev = 2").toString(), QStringLiteral("OUTRA"));
}

// Flips are kept in the form's own list until "BtnVis" stores them, and a record is written only
// if its final state differs from the stored one.
TEST_P(TabelasUsadosTest, ActivationFlipsInTheListAndStoresOnlyWhatChanged)
{
    // Only 000005 starts inactive, and all are marked 'N' in CADLOCAL so that a later 'S' shows
    // which rows were written.
    for (const char* nb : {"000001", "000002", "000003", "000004", "000005"})
        exec("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, ATIVO, DI, CADLOCAL) VALUES (?, ?, 'ASSIS', ?, 'D', 'N')",
             {u8(nb), QString(QStringLiteral("T") + u8(nb)), QByteArray(nb) != "000005"});
    exec("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES ('000001', ?, 1)", {nvx::core::principal().vFilial});
    cat::TFrmLvAtivo f;
    {
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(ui.texts(), QStringList{u8("É necessário preencher pelo menos 1 campo de pesquisa.")});
    }
    // A search by code ignores "Mostrar:".
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000005"));
    f.CbMostrar->setCurrentIndex(1);
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f.Lista.recordCount(), 1);
    drv::click(f, QStringLiteral("BtnLimpar"));
    EXPECT_EQ(f.CbMostrar->currentIndex(), 0);
    EXPECT_EQ(f.LblStatus->text(), QStringLiteral("Todos os status"));

    drv::setText(f, QStringLiteral("EdtAutor"), QStringLiteral("ASSIS"));
    // Entry 2 leaves just the inactive book of the five by this author; entry 0 lists them all.
    f.CbMostrar->setCurrentIndex(2);
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f.Lista.recordCount(), 1);
    f.CbMostrar->setCurrentIndex(0);
    drv::click(f, QStringLiteral("BtnFiltrar"));
    ASSERT_EQ(f.Lista.recordCount(), 5);
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 5"));
    const auto flip = [&](int linha) {
        f.Lista.setRecNo(linha);
        f.GrdManutencaoDblClick();
    };
    flip(1);
    flip(2);
    flip(5);
    flip(3);
    flip(3); // twice: back as stored
    // Still only 000005 is inactive in the table: the five flips above have not been stored yet.
    EXPECT_EQ(conta("select count(*) from livros where ativo = ?", {false}), 1);
    ScopedUi ui;
    ui.onModal([&](QDialog&) {
        drv::click(f, QStringLiteral("BtnVis"));
        return -1;
    });
    EXPECT_EQ(f.showModal(), int(nvx::ui::mrOk));
    EXPECT_FALSE(f.Lista.active());
    const auto ativo = [&](const char* nb) { return conn().scalar("select ativo from livros where nbook = ?", {u8(nb)}).toBool(); };
    EXPECT_FALSE(ativo("000001"));
    EXPECT_FALSE(ativo("000002"));
    EXPECT_TRUE(ativo("000003"));
    EXPECT_TRUE(ativo("000005"));
    // Books 000001, 000002 and 000005 changed state and get the local mark and the update date.
    // 000003, flipped twice, must not be touched, which the next check confirms by its 'N'.
    EXPECT_EQ(conta("select count(*) from livros where cadlocal = 'S' and dtatual is not null"), 3);
    EXPECT_EQ(scalar("select cadlocal from livros where nbook = '000003'").toString(), QStringLiteral("N"));
    // Storing a product's change also flags its stock row for updating.
    EXPECT_EQ(scalar("select atualizar from estoque where nbook = '000001'").toString(), QStringLiteral("S"));
}

// Cases written with TEST_P run only through an instantiation, so a fixture without one would have
// its tests left out of the run.
NVX_INSTANTIATE_DB_TEST(TabelasUsadosTest);

} // namespace
