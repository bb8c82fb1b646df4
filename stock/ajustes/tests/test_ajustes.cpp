/*
 * Exercises the stock adjustments through their screens and functions against a test database,
 * checking the rows left in CTR, MOVFIL and ESTOQUE. The cases go from the single adjustment, with
 * its search and product registration, to the clearing of negative stock, with a failing item and
 * with sales at the same time, and end with the report of a period. They share a fixture with two
 * products, one priced in reais and one in dollars; messages and dialogs go to a scripted user
 * interface.
 */
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"
#include "stock/ajustes/ajustenegativo.h"
#include "stock/ajustes/tfrmajest.h"
#include "stock/ajustes/tfrmajneg.h"
#include "stock/lancamento/lancamentoestoque.h"
#include "stock/ajustes/tfrmcajest.h"
#include "stock/ajustes/tfrmrajest.h"
#include "core/forms/tfrmpreview.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/query.h"
#include "platform/testing/saidaprograma.h"

#include <QDateEdit>
#include <QDialog>
#include <QTemporaryDir>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "stock/tests/falhagravacao.h"

#include <gtest/gtest.h>

using nvx::core::principal;
using nvx::testing::ScopedUi;

namespace {

class AjustesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // At this rate the dollar product, IRACEMA, sells at 10 x 5 = 50 reais and lists at 12 x 5
        // = 60, which the price checks below rely on.
        exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('USD', 'DOLAR', 5)");
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('ED1', 'F', 'EDITORA UM', 'EDIT')");
        livro("000001", "MACHADO", "DOM CASMURRO", "R$", 30, 40);
        livro("000002", "ALENCAR", "IRACEMA", "USD", 10, 12);
    }
    void TearDown() override
    {
        // The picker test registers lambdas that hold references to its own locals, so they must
        // not stay registered for the next test.
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    void livro(const char* nbook, const char* autor, const char* titulo, const char* moeda, double sellpr, double list)
    {
        // Each product belongs to publisher ED1, which is where the short name EDIT expected on an
        // item comes from.
        exec("insert into livros (nbook, author, title, moeda, sellpr, list, prcusto, di, tpprod, publisher, ativo) "
             "values (?, ?, ?, ?, ?, ?, 2, 'D', 'L', 'ED1', ?)",
             {QString::fromLatin1(nbook), QString::fromLatin1(autor), QString::fromLatin1(titulo),
              QString::fromLatin1(moeda), sellpr, list, true});
    }
    void estoque(const char* nbook, int disp, const QString& filial = principal().vFilial)
    {
        // ATUALIZAR starts as 'N', so an 'S' found later shows that the code under test moved the
        // row.
        exec("insert into estoque (nbook, filial, disp, dp, reserva, atualizar) values (?, ?, ?, 0, 0, 'N')",
             {QString::fromLatin1(nbook), filial, disp});
    }
    int disp(const char* nbook, const QString& filial = principal().vFilial)
    {
        return conta("select disp from estoque where nbook = ? and filial = ?", {QString::fromLatin1(nbook), filial});
    }
    // The texts of the messages shown since the last clearMessages, in order.
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& m : ui_.messages())
            r << m.text;
        return r;
    }
    ScopedUi ui_;
};

TEST_P(AjustesTest, TheScreenAdjustsTheSearchedProductAndClearsItself)
{
    nvx::stock::TFrmAjest f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ajuste de Estoque"));
    EXPECT_TRUE(f.RbEntrada->isChecked());
    EXPECT_EQ(f.EdtQtde->minimum(), 1); // 0 or a fraction cannot be typed
    // Nothing asked, nothing posted.
    f.BtnOK->click();
    f.EdtCod->setText(QStringLiteral("000001"));
    f.BtnOK->click();
    // One message per click: the first with everything empty, the second with a code but still no
    // reason.
    EXPECT_EQ(mensagens(), QStringList(2, QStringLiteral("Todos os campos são obrigatórios")));
    EXPECT_EQ(conta("select count(*) from ctr"), 0);

    // Enter in the code searches; one match fills the edits.
    Q_EMIT f.EdtCod->returnPressed();
    EXPECT_EQ(f.EdtTit->text(), QStringLiteral("DOM CASMURRO"));
    f.RbSaida->setChecked(true);
    f.EdtQtde->setValue(3);
    f.EdtObs->setText(QStringLiteral("avaria"));
    // setText does not emit textEdited, so the signal is sent by hand to trigger the upper-casing.
    Q_EMIT f.EdtObs->textEdited(f.EdtObs->text()); // as typed
    EXPECT_EQ(f.EdtObs->text(), QStringLiteral("AVARIA"));
    ui_.clearMessages();
    f.BtnOK->click();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Ajuste efetuado com sucesso")});
    // The product had no stock row in this branch; the posting creates one at 0 - 3 = -3.
    EXPECT_EQ(disp("000001"), -3); // an exit below the stock is taken
    // 'H' is the operation, 'S' the exit and the rest is the reason in upper case.
    EXPECT_EQ(scalar("select op || es || obs from ctr").toString(), QStringLiteral("HSAVARIA"));
    EXPECT_TRUE(f.EdtCod->text().isEmpty() && f.EdtTit->text().isEmpty() && f.EdtObs->text().isEmpty());
    EXPECT_EQ(f.EdtQtde->value(), 1);
}

TEST_P(AjustesTest, ACodeChangedAfterTheSearchIsSearchedAgainBeforeAnyAdjustment)
{
    nvx::stock::TFrmAjest f;
    f.EdtCod->setText(QStringLiteral("000001"));
    f.BtnPesq->click();
    f.EdtCod->setText(QStringLiteral("000002"));
    f.EdtObs->setText(QStringLiteral("CONTAGEM"));
    // produto_ still holds 000001 while the edit says 000002, so this click only searches and
    // posts nothing.
    f.BtnOK->click();
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
    EXPECT_EQ(f.EdtTit->text(), QStringLiteral("IRACEMA"));
    // The second click confirms the product now shown and posts 1, the default quantity. Its unit
    // price comes from SELLPR, 10 x 5 = 50, and not from the list price, which would give 60.
    f.BtnOK->click();
    EXPECT_EQ(disp("000002"), 1);
    EXPECT_EQ(conta("select count(*) from estoque where nbook = '000001'"), 0);
    // Priced in reais at the dollar's rate.
    EXPECT_DOUBLE_EQ(scalar("select prunit from movfil").toDouble(), 50.0);
}

TEST_P(AjustesTest, GerarRegistersANewProductAndSeveralMatchesOpenThePicker)
{
    QVariant soIncluir;
    // Stands in for the product registry: it records the preset it was opened with and answers
    // with 000002, as if that product had just been included.
    nvx::core::registraEscolha(QStringLiteral("TFrmCadLv"), [&](const nvx::core::PresetTela& p, QWidget*) {
        soIncluir = p.valor(QString(), QStringLiteral("SoIncluir"));
        return QVariantMap{{QStringLiteral("nbook"), QStringLiteral("000002")}};
    });
    int escolhas = 0;
    // Stands in for the title picker and counts how often it opens.
    nvx::core::registraEscolha(QStringLiteral("TfrmPesqTit"), [&](const nvx::core::PresetTela&, QWidget*) {
        ++escolhas;
        return QVariantMap{{QStringLiteral("nbook"), QStringLiteral("000001")},
                           {QStringLiteral("author"), QStringLiteral("MACHADO")},
                           {QStringLiteral("title"), QStringLiteral("DOM CASMURRO")}};
    });
    nvx::stock::TFrmAjest f;
    f.EdtCod->setText(QStringLiteral("GERAR"));
    f.BtnPesq->click();
    EXPECT_TRUE(soIncluir.toBool());
    EXPECT_EQ(f.EdtTit->text(), QStringLiteral("IRACEMA"));
    // A code that matches one product settles the search without the picker.
    EXPECT_EQ(escolhas, 0);

    // A second MACHADO title makes the author search ambiguous, which is what opens the picker.
    livro("000003", "MACHADO", "QUINCAS BORBA", "R$", 1, 1);
    // Code and title are emptied so that the author is the only search text left.
    f.EdtCod->clear();
    f.EdtTit->clear();
    f.EdtAutor->setText(QStringLiteral("MACHADO"));
    Q_EMIT f.EdtAutor->returnPressed();
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(f.EdtCod->text(), QStringLiteral("000001"));
}

TEST_P(AjustesTest, NegativeStockIsClearedInOneOperationWithItsStampsAndMarks)
{
    estoque("000001", -4);
    estoque("000002", -1);
    // A row at exactly 0 is not negative: it must get neither an item nor an update mark.
    exec("insert into livros (nbook, title, di, tpprod, list, moeda) values ('000009', 'X', 'D', 'L', 1, 'R$')");
    estoque("000009", 0);
    estoque("000001", -7, QStringLiteral("999")); // another branch
    nvx::stock::TFrmAjNeg f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ajuste de Estoque Negativo"));
    EXPECT_FALSE(f.LblOK->isVisibleTo(&f));
    f.BtnOK->click();
    EXPECT_TRUE(f.LblOK->isVisibleTo(&f));
    // The bar ends at the number of items written, one for each negative row of the working
    // branch.
    EXPECT_EQ(f.Barra1->value(), 2);
    EXPECT_TRUE(f.BtnOK->isEnabled());
    EXPECT_EQ(disp("000001"), 0);
    EXPECT_EQ(disp("000002"), 0);
    EXPECT_EQ(disp("000001", QStringLiteral("999")), -7);
    // Only the two cleared rows are marked; the row at 0 and the other branch's row keep 'N'.
    EXPECT_EQ(conta("select count(*) from estoque where atualizar = 'S'"), 2);
    EXPECT_EQ(scalar("select op || es || obs || tipo from ctr").toString(),
              QStringLiteral("BEAjuste de Estoque NegativoX"));
    // 4 at 40 reais and 1 at 12 dollars (60 reais).
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr").toDouble(), 220.0);
    EXPECT_EQ(conta("select qtde from movfil where nbook = '000001'"), 4);
    // Both prices of the item are the list price in reais, 60 + 60 = 120; with SELLPR as the unit
    // price the sum would be 110.
    EXPECT_DOUBLE_EQ(scalar("select prlista + prunit from movfil where nbook = '000002'").toDouble(), 120.0);
    EXPECT_EQ(scalar("select shortn from movfil where nbook = '000002'").toString(), QStringLiteral("EDIT"));
    EXPECT_EQ(conta("select count(*) from movfil"), 2);

    // A second run finds nothing.
    f.BtnOK->click();
    // The first run showed no message, so this is the first one in the list.
    EXPECT_EQ(mensagens().value(0), QStringLiteral("Não existem ajustes de estoque a serem efetuados."));
    // A run with no negative row writes no header.
    EXPECT_EQ(conta("select count(*) from ctr"), 1);
}

TEST_P(AjustesTest, AFailingItemLeavesTheNegativeStockAsItWas)
{
    estoque("000001", -4);
    estoque("000002", -1);
    // The failure is set on the second code in posting order, so the header and the item of 000001
    // are already written when it strikes and must be undone with it.
    nvx::testing::FalhaItemMovfil(conn(), QStringLiteral("000002"));
    const int contador = conta("select count(*) from ctr");
    // erroDe gives the text of the error raised; an empty text would mean the run went through.
    EXPECT_FALSE(erroDe([&] { nvx::stock::AjustaEstoqueNegativo(conn()); }).isEmpty());
    EXPECT_EQ(disp("000001"), -4);
    EXPECT_EQ(conta("select count(*) from ctr"), contador);
    EXPECT_EQ(conta("select count(*) from movfil"), 0);
    // The failure is installed through the connection, so it is taken out again once the checks
    // are done.
    nvx::testing::RemoveFalhaItemMovfil(conn());
}

TEST_P(AjustesTest, ASaleMovingTheRowWhileNegativeStockIsClearedIsKept)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "the file engine runs one writer at a time";
    estoque("000001", -4);
    const QString filial = principal().vFilial;
    // Two stations run at once, each on the connection it is given: station 0 clears the stock
    // while station 1 sells five units in separate statements.
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int estacao) {
        if (estacao == 0) {
            nvx::stock::AjustaEstoqueNegativo(c);
        } else {
            for (int i = 0; i < 5; ++i)
                c.exec("update estoque set disp = disp - 1 where nbook = '000001' and filial = ?", {filial});
        }
    });
    for (const auto& e : erros)
        EXPECT_EQ(e, "");
    // Whatever order they ran in, the item is what was negative under the lock and
    // the five units sold stay sold.
    const int item = conta("select coalesce(sum(qtde), 0) from movfil where nbook = '000001'");
    // If the clearing runs first, the item is 4 and DISP ends at -4 - 5 + 4 = -5; if it runs after
    // the five sales, the item is 9 and DISP ends at 0.
    EXPECT_EQ(disp("000001"), -4 - 5 + item);
    // The row is at -4 from the start and sales only lower it, so the item cannot be smaller than
    // 4.
    EXPECT_GE(item, 4);
}

TEST_P(AjustesTest, TheReportListsTheSingleAdjustmentsOfThePeriodWithTheirTotals)
{
    const QDate hoje = nvx::core::TDataHoraServidor(conn()).pegaData();
    // Builds a product in reais with every price at 1; the fields go by position.
    const auto p = [this](const char* nbook) {
        return nvx::stock::ProdutoEstoque{QString::fromLatin1(nbook), QStringLiteral("D"), QStringLiteral("L"),
                                          QStringLiteral("R$"), 1, 1, 1};
    };
    nvx::stock::AjustaEstoque(conn(), p("000001"), 1200, QStringLiteral("ACHADOS NO DEPOSITO"));
    nvx::stock::AjustaEstoque(conn(), p("000002"), -3, QStringLiteral("AVARIA"));
    estoque("000001", 0, QStringLiteral("999"));
    // Gives branch 999 something to clear, so that the run below does post a 'B' header that the
    // report has to leave out.
    exec("update estoque set disp = -2 where filial = '999'");
    principal().vFilial = QStringLiteral("999"); // another branch's adjustment is listed too
    nvx::stock::AjustaEstoqueNegativo(conn()); // a "B": not a single adjustment
    nvx::stock::AjustaEstoque(conn(), p("000001"), 5, QStringLiteral("OUTRA LOJA"));
    // Yesterday's is outside the period.
    const int ontem = nvx::stock::AjustaEstoque(conn(), p("000002"), 9, QStringLiteral("ONTEM"));
    // One minute before the period opens, this checks its lower edge.
    exec("update ctr set dtped = ? where nped = ?", {QDateTime(hoje.addDays(-1), QTime(23, 59)), ontem});

    nvx::db::Query q(&conn());
    nvx::stock::AbreAjustesEfetuados(q, hoje, hoje);
    // The entry of 1200, the exit of 3 and the other branch's entry of 5.
    EXPECT_EQ(q.recordCount(), 3);
    nvx::stock::TFrmRAjest r(q);
    r.Titulo = QStringLiteral("Ajustes Efetuados: 01/03/26 a 01/03/26");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ajustes.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    // simplified() turns line breaks and runs of spaces into single spaces, so that the layout of
    // the PDF does not break the text searches.
    const QString t = nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    // The entries total 1200 + 5 = 1205 over both branches, printed with a point for the
    // thousands.
    for (const char* esperado : {"Ajustes Efetuados: 01/03/26 a 01/03/26", "Data", "Pedido", "#Livro", "Autor/Título", "Ed",
                                 "Qtde", "Op", "Operador", "MACHADO/DOM CASMURRO", "Motivo:", "ACHADOS NO DEPOSITO",
                                 "AVARIA", "OUTRA LOJA", "Entradas:", "1.205", "Saídas:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(t.contains(QStringLiteral("ONTEM")));
    // The word could only come from the header text of the negative stock clearing.
    EXPECT_FALSE(t.contains(QStringLiteral("Negativo")));

    // The screen previews it under its caption; an empty period says so.
    nvx::stock::TFrmCAjest f;
    EXPECT_EQ(f.EdtInicio->date(), hoje);
    EXPECT_EQ(f.EdtFim->date(), hoje);
    QString visto;
    // Answers the preview by noting its title and cancelling. The cast to a reference throws if
    // another kind of dialog opens.
    ui_.onModal([&visto](QDialog& d) {
        visto = dynamic_cast<nvx::core::TFrmPreview&>(d).TituloRelatorio;
        return int(nvx::ui::mrCancel);
    });
    f.BtnVis->click();
    EXPECT_EQ(visto, QStringLiteral("Ajustes Efetuados"));
    // The period ends five days ago, before even the adjustment moved to yesterday.
    f.EdtInicio->setDate(hoje.addDays(-10));
    f.EdtFim->setDate(hoje.addDays(-5));
    ui_.clearMessages();
    f.BtnVis->click();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Não existem ajustes neste período")});
}

// TEST_P cases run only once they are instantiated, here through the macro for database tests.
NVX_INSTANTIATE_DB_TEST(AjustesTest);

} // namespace
