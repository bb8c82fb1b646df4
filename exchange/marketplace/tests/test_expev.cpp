// The marketplace's product sheet: the copies of the selection (registered ones
// first, new registry rows for the rest), the products refused with their reasons,
// the 30 columns as the marketplace reads them, and a sheet that cannot be saved
// leaving the registry as it was. The screen's checks and messages. Both engines.
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "exchange/marketplace/exportacaoev.h"
#include "exchange/marketplace/tfrmexpev.h"
#include "core/forms/gruporadio.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::marketplace;

namespace {

// The products cover the cases of the sheet: one with more units than registered copies, a used
// one with several copies, one that has no shelf and one with nothing available. The highest copy
// number is 23, so the first new copy gets 24.
class ExpEVTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial, descr_ev) values ('001', 'Livro novo, lacrado.')"));
        // The sheet takes nome_ev, capitalised to "Globo", and not the full name.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, nome_ev) values ('ED0001', 'F', 'EDITORA GLOBO LTDA', 'globo')"));
        exec(QStringLiteral("insert into espec (codigo, nome, estante) values ('LIT', 'LITERATURA', 'Literatura Brasileira')"));
        // A new book: 3 available, one copy registered (number 7).
        produto("000001", "9788525056009", "", "LIT", "C", 3);
        exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, autor, titulo, editora, estante, statcd, binding, "
                            "ativo, local, id_estante) values (7, '000001', '9788525056009', 'Assis', 'Dom Casmurro', "
                            "'Globo', 'Literatura Brasileira', '', 'C', ?, 'A1', 'EV-77')"),
             {true});
        // A used book: 5 available, four copies registered.
        produto("000002", "9788535902778", "U", "LIT", "X", 5);
        for (int cod : {20, 21, 22, 23})
            exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, titulo, statcd, conservacao, ativo) "
                                "values (?, '000002', '9788535902778', 'O Alienista', 'U', 'Capa gasta', ?)"),
                 {cod, true});
        // Without the speciality's shelf.
        produto("000003", "9788535902785", "", "", "P", 2);
        // A used book with nothing available.
        produto("000004", "9788535902792", "S", "LIT", "P", 0);
    }
    // dp and reserva are both 1 and cancel out, so the quantity available equals `disp`. The
    // parameters put statcd before subj1, while the insert binds subj1 first.
    void produto(const char* nbook, const char* isbn, const char* statcd, const char* subj1, const char* binding, int disp)
    {
        exec(QStringLiteral("insert into livros (nbook, isbn1, autor, title, publisher, subj1, statcd, binding, sellpr, list, "
                            "tpprod, peso, conservacao, ano) values (?, ?, 'MACHADO DE ASSIS', 'DOM CASMURRO', 'ED0001', ?, ?, ?, "
                            "45.5, 50, 'L', 301.6, 'Bom estado', '2001')"),
             {QString::fromLatin1(nbook), QString::fromLatin1(isbn), QString::fromLatin1(subj1), QString::fromLatin1(statcd),
              QString::fromLatin1(binding)});
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, locest) values (?, '001', ?, 1, 1, 'E2')"),
             {QString::fromLatin1(nbook), disp});
    }
    QList<sheet::LinhaPlanilha> le(const QString& arquivo)
    {
        QList<sheet::LinhaPlanilha> l;
        QString erro;
        EXPECT_TRUE(sheet::LeitorPlanilha::le(arquivo, QString(), l, &erro)) << erro.toStdString();
        return l;
    }
    // Lists the copy numbers in sheet order. Row 0 is the header, and column 27 holds the number
    // as a numeric cell, hence the way through double.
    QStringList ids(const QList<sheet::LinhaPlanilha>& l)
    {
        QStringList r;
        for (int i = 1; i < l.size(); ++i)
            r << QString::number(qint64(l.at(i).value(27).toDouble()));
        return r;
    }
    QTemporaryDir pasta_;
};

// Writes two files in a row from one object; the second depends on the copies and numbers the
// first one used up, so the two halves can't be swapped or split.
TEST_P(ExpEVTest, TheSheetOffersEveryCopyRegisteringTheNewOnesAndListingTheRefused)
{
    ExportacaoEV exp(conn());
    CriteriosExpEV c;
    // Caps the copies written for each product, not the count filtra() returns: 3 + 5 + 2 gives
    // 10, yet the sheet gets two copies of each accepted book.
    c.estMax = 2;
    c.descricaoNovo = QStringLiteral("Livro novo, lacrado.");
    c.sinopse = false;
    // Available is disp + dp - reserva: 3, 5 and 2.
    EXPECT_EQ(exp.filtra(c), 10);
    QString recusados;
    const QString arquivo = pasta_.filePath(QStringLiteral("geral.xlsx"));
    ASSERT_TRUE(exp.grava(arquivo, {}, {}, recusados));
    // A file written with success uses up the selection; after a failed one it stays.
    EXPECT_FALSE(exp.temSelecao());
    // One entry for each refused copy, so 000003, with two units, appears twice. Its speciality is
    // empty and leads to no shelf.
    EXPECT_EQ(recusados, QStringLiteral("Produtos não incluidos:\r000003 Sem Estante \r000003 Sem Estante \r"));
    const auto l = le(arquivo);
    ASSERT_EQ(l.size(), 5);
    for (int col = 0; col < 30; ++col)
        EXPECT_EQ(l.at(0).value(col).toString(), ExportacaoEV::Cabecalho().at(col));
    // The registered copy first, then one new; the used book's first two copies.
    EXPECT_EQ(ids(l), (QStringList{QStringLiteral("7"), QStringLiteral("24"), QStringLiteral("20"), QStringLiteral("21")}));
    const auto& nova = l.at(2);
    EXPECT_EQ(nova.value(3).toString(), QStringLiteral("Machado De Assis"));
    EXPECT_EQ(nova.value(5).toString(), QStringLiteral("Globo"));
    EXPECT_EQ(nova.value(7).toString(), QStringLiteral("Literatura Brasileira"));
    EXPECT_DOUBLE_EQ(nova.value(8).toDouble(), 45.5);
    // The number 24 is padded to six digits; a check of the collection can find the copy again by
    // this "Ref".
    EXPECT_EQ(nova.value(9).toString(), QStringLiteral("Livro novo, lacrado. Ref 000024"));
    // The product's weight of 301.6 is rounded to whole grams.
    EXPECT_DOUBLE_EQ(nova.value(10).toDouble(), 302);
    EXPECT_EQ(nova.value(12).toString(), QStringLiteral("Novo"));
    EXPECT_EQ(nova.value(17).toString(), QStringLiteral("Capa Dura"));
    // A new copy takes its place from the stock row's locest.
    EXPECT_EQ(nova.value(29).toString(), QStringLiteral("E2"));
    EXPECT_EQ(l.at(1).value(0).toString(), QStringLiteral("EV-77"));
    EXPECT_EQ(l.at(3).value(9).toString(), QStringLiteral("Capa gasta Ref 000020"));
    EXPECT_EQ(l.at(3).value(12).toString(), QStringLiteral("Usado"));
    EXPECT_TRUE(l.at(3).value(17).isNull()); // binding "X"
    // The new registry row holds the same capitalised texts as the sheet.
    EXPECT_EQ(scalar(QStringLiteral("select autor || '|' || titulo || '|' || local from cad_ev where cod_ev = 24")).toString(),
              QStringLiteral("Machado De Assis|Dom Casmurro|E2"));
    // Only the four copies written are dated; 22 and 23 lay beyond the cap and stay without a
    // date.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where dtatual is not null")), 4);

    // The independent reader: column 3 kept as text, column 9 a number with two decimals.
    const auto lida = nvx::testing::lePlanilhaIndependente(arquivo);
    EXPECT_EQ(lida.celulas.value(QStringLiteral("C2")).tipo, QStringLiteral("s"));
    EXPECT_EQ(lida.celulas.value(QStringLiteral("C2")).formato, QStringLiteral("@"));
    EXPECT_EQ(lida.celulas.value(QStringLiteral("I2")).tipo, QStringLiteral("n"));
    EXPECT_EQ(lida.celulas.value(QStringLiteral("I2")).formato, QStringLiteral("0.00"));

    // Only what lies beyond the registered copies: 1 of the new book, none of the used one.
    c.novos = true;
    // Zero means no cap.
    c.estMax = 0;
    // Takes 000003 out of the selection: 0 + 1 - 1 leaves nothing available.
    exec(QStringLiteral("update estoque set disp = 0 where nbook = '000003'"));
    // Available less registered: 3 - 2 for the new book, which now has copies 7 and 24, and 5 - 4
    // for the used one.
    EXPECT_EQ(exp.filtra(c), 2);
    const QString novos = pasta_.filePath(QStringLiteral("novos.xlsx"));
    ASSERT_TRUE(exp.grava(novos, {}, {}, recusados));
    // The numbers taken for the refused product's copies were skipped.
    EXPECT_EQ(ids(le(novos)), (QStringList{QStringLiteral("27"), QStringLiteral("28")}));
    c.somenteUsados = true;
    // More than the 5 units of the used book, so nothing qualifies, and the empty result also
    // replaces the selection made before.
    c.estMin = 6;
    EXPECT_EQ(exp.filtra(c), 0);
    EXPECT_FALSE(exp.temSelecao());
}

TEST_P(ExpEVTest, ASheetThatCannotBeSavedLeavesTheRegistryAsItWas)
{
    ExportacaoEV exp(conn());
    CriteriosExpEV c;
    c.descricaoNovo = QStringLiteral("Livro novo, lacrado.");
    ASSERT_GT(exp.filtra(c), 0);
    QString recusados;
    int sinopses = 0;
    // Counts its calls, to show whether synopses are fetched before it is known that the file can
    // be written.
    const auto sinopse = [&sinopses](const QString&) {
        ++sinopses;
        return QStringLiteral("Um romance.");
    };
    // The folder "nao" doesn't exist, so the file can't be created.
    EXPECT_FALSE(exp.grava(pasta_.filePath(QStringLiteral("nao/existe.xlsx")), sinopse, {}, recusados));
    EXPECT_EQ(sinopses, 0);
    // The seeded copies 7 and 20 to 23; the numbers for new copies weren't kept.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev")), 5);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where dtatual is not null or sinopse is not null")), 0);
    // The selection survives the failure, so grava() can be called again without a new filter.
    EXPECT_TRUE(exp.temSelecao());
    const QString arquivo = pasta_.filePath(QStringLiteral("ok.xlsx"));
    ASSERT_TRUE(exp.grava(arquivo, sinopse, {}, recusados));
    EXPECT_GT(sinopses, 0);
    // The synopsis follows a blank and a line break (stored in the workbook as its escape).
    const QString descricao = le(arquivo).at(1).value(9).toString();
    EXPECT_TRUE(descricao.startsWith(QStringLiteral("Livro novo, lacrado. "))) << descricao.toStdString();
    EXPECT_TRUE(descricao.endsWith(QStringLiteral("Um romance. Ref 000007"))) << descricao.toStdString();
    // The fetched synopsis is also kept on the copy's row.
    EXPECT_EQ(scalar(QStringLiteral("select sinopse from cad_ev where cod_ev = 7")).toString(), QStringLiteral("Um romance."));
}

TEST(ExpEVDescricao, TheDescriptionIsCutAndCarriesTheNumberInSixDigits)
{
    EXPECT_EQ(ExportacaoEV::Descricao(QStringLiteral("  Bom  "), 7), QStringLiteral("Bom Ref 000007"));
    // Six digits are a minimum; a longer number is written in full.
    EXPECT_EQ(ExportacaoEV::Descricao(QStringLiteral("x"), 1234567), QStringLiteral("x Ref 1234567"));
    // The text is cut to 830 characters before the number is added, so the "Ref" is never lost;
    // here the whole comes to 841.
    EXPECT_EQ(ExportacaoEV::Descricao(QString(900, QLatin1Char('a')), 1), QString(830, QLatin1Char('a')) + QStringLiteral(" Ref 000001"));
}

// The inner block destroys the form before the database is read, as the description typed by the
// user is stored on closing.
TEST_P(ExpEVTest, TheScreenChecksItsFieldsAndKeepsTheDescriptionOfNewBooks)
{
    nvx::testing::ScopedUi ui;
    {
        TFrmExpEV f;
        f.show();
        EXPECT_EQ(f.DescricaoNovo->toPlainText(), QStringLiteral("Livro novo, lacrado."));
        f.BtnGravar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Filtre os registros antes de continuar."));
        f.EstMax->setText(QStringLiteral("2,5"));
        f.BtnFiltrar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Digite um número inteiro."));
        // Offscreen the window may not be active, and then no field reports the focus.
        EXPECT_TRUE(f.EstMax->hasFocus() || !f.isActiveWindow());
        f.EstMax->setText(QStringLiteral("0"));
        // Above the highest quantity available, which is 5.
        f.EstMin->setText(QStringLiteral("99"));
        f.BtnFiltrar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não há produtos com estes critérios."));
        f.EstMin->setText(QStringLiteral("1"));
        // This choice leaves the used books only: the 5 units of 000002, as 000004 has none.
        f.Exportar->setCurrentIndex(1);
        f.AdicionaSinopse->setChecked(false);
        f.BtnFiltrar->click();
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("5"));
        f.BtnGravar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione uma pasta de destino antes de continuar."));
        ui.answerFile(pasta_.filePath(QStringLiteral("usados")));
        f.BDir->click();
        // The extension is added to the name chosen without one.
        EXPECT_EQ(f.EdArq->text(), pasta_.filePath(QStringLiteral("usados.xlsx")));
        f.BtnGravar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo gerado com sucesso."));
        f.DescricaoNovo->setPlainText(QStringLiteral("Novo."));
        f.close();
    }
    EXPECT_EQ(scalar(QStringLiteral("select descr_ev from empresa")).toString(), QStringLiteral("Novo."));
}

// Covers the ExpEVTest cases only; the description test above is a plain TEST and needs no
// database.
NVX_INSTANTIATE_DB_TEST(ExpEVTest);

} // namespace
