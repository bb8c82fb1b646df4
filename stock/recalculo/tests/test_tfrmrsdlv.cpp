/*
 * Drives the recalculation screen against a test database through its own widgets, with the
 * message boxes and file dialogs answered by a script. The tests plant stock rows whose figures
 * disagree with the recorded movements, start a run from the form, then read the rows, labels and
 * messages back. Answers are queued on `ui_` before the click that needs them, because a run asks
 * its questions and finishes inside that click. The user's rights are set before a form is built,
 * since the form reads them in its constructor.
 */
#include "core/admin/direitos.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "platform/base/installsettings.h"
#include "platform/testing/scriptedui.h"
#include "stock/recalculo/recalculosaldo.h"
#include "stock/recalculo/registrorecalculo.h"
#include "stock/recalculo/tests/recalculotest.h"
#include "stock/recalculo/tfrmrsdlv.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using nvx::stock::TFrmRSdLv;
using nvx::testing::ScopedUi;

namespace {

// Adds what the screen tests need on top of the shared recalculation fixture: four ready products,
// a user row whose support right can be switched, and the scripted user interface.
class TelaRecalculoTest : public RecalculoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the inserts that follow go through what it prepares.
        RecalculoTest::SetUp();
        usuario(false);
        for (int p = 1; p <= 4; ++p)
            produto(cod(p));
    }
    // Pads the number to the six characters of a product code, so 1 becomes "000001" and 50
    // becomes "000050".
    static QString cod(int p) { return QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')); }
    void usuario(bool suporte)
    {
        exec("delete from us");
        exec(QStringLiteral("insert into us (nome, filial, sql_) values ('MARIA', '001', ?)"), {suporte});
        // The user dataset is reopened so that it reads the row just inserted; otherwise the right
        // would still be judged by the deleted one.
        dm_->US.close();
        dm_->US.open();
    }
    // A drifted row whose product has one sale of 2 on record.
    void vendido(int p)
    {
        item("movcli", cabecalho("2", "S", "C00001"), cod(p).toLatin1().constData(), 2, "R");
        // Both figures are wrong on purpose. A rebuild from the single sale gives disp 0 - 2 = -2
        // and reserva 0, so 40 and 7 mark a row that was not touched.
        exec("insert into estoque (nbook, filial, disp, reserva) values (?, '001', 40, 7)", {cod(p)});
    }
    QStringList perguntas() const
    {
        QStringList r;
        // Keeps the messages that offer more than an Ok button, which separates the yes/no
        // questions from plain notices such as the final report.
        for (const auto& m : ui_.messages())
            if (m.kind == QLatin1String("message") && m.buttons != nvx::ui::Ok)
                r << m.text;
        return r;
    }

    ScopedUi ui_;
};

TEST_P(TelaRecalculoTest, TheSupportRightOpensTheListFileAndTheMovementLimit)
{
    {
        TFrmRSdLv f;
        // The form is not shown here, so `isVisible()` would be false for every child;
        // `isHidden()` tells whether the button itself was hidden.
        EXPECT_TRUE(f.BtnLista->isHidden());
        EXPECT_FALSE(f.DtFimMov->isEnabled());
        EXPECT_EQ(f.DtFimMov->date(), hoje_);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Recálculo de Saldo"));
        EXPECT_EQ(f.BtnOK->text(), QStringLiteral("&Recalcular"));
    }
    // The right is read while the form is being built, so the change needs a new form to show.
    usuario(true);
    {
        TFrmRSdLv f;
        EXPECT_FALSE(f.BtnLista->isHidden());
        EXPECT_TRUE(f.DtFimMov->isEnabled());
    }
    // The support user holds it without the column.
    usuario(false);
    nvx::core::principal().vUsuario = QStringLiteral("SUPORTE");
    EXPECT_TRUE(nvx::core::TemDireitoSuporte());
    TFrmRSdLv f;
    EXPECT_FALSE(f.BtnLista->isHidden());
}

TEST_P(TelaRecalculoTest, EachModeEnablesItsFields)
{
    TFrmRSdLv f;
    struct Modo {
        int modo;
        bool produto, pedido, congr, inicio, zerar, links;
        const char* rotulo;
    };
    const Modo modos[] = {{0, true, false, false, false, false, false, "Congr"},
                          {1, false, true, false, false, false, false, "Congr"},
                          {2, false, false, true, false, false, false, "Congr"},
                          {4, true, false, false, false, false, true, "Congr"},
                          {5, true, false, false, false, false, true, "Congr"},
                          {7, false, false, true, false, false, false, "Fornec"},
                          {8, false, false, false, true, true, false, "Congr"}};
    for (const Modo& m : modos) {
        SCOPED_TRACE(m.modo);
        // A real click goes through the button group's signal, the path a user takes, whereas
        // `setTipoRec` calls the handler directly.
        f.findChild<QAbstractButton*>(QStringLiteral("TipoRec%1").arg(m.modo))->click();
        EXPECT_EQ(f.NPRODUTO->isEnabled(), m.produto);
        EXPECT_EQ(f.NPedido->isEnabled(), m.pedido);
        EXPECT_EQ(f.NCongr->isEnabled(), m.congr);
        EXPECT_EQ(f.DtLimite->isEnabled(), m.inicio);
        EXPECT_EQ(!f.ZerarTudo->isHidden(), m.zerar);
        EXPECT_EQ(!f.RefazerLink->isHidden(), m.links);
        EXPECT_EQ(f.LblCongr->text(), QLatin1String(m.rotulo));
    }
}

// One product: found by its code, rebuilt, the success message, the code cleared.
TEST_P(TelaRecalculoTest, OneProductIsLookedUpAndRebuilt)
{
    vendido(1);
    TFrmRSdLv f;
    f.NPRODUTO->setText(QStringLiteral("999999"));
    f.BtnPesq->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Código não encontrado!"));
    // Run without the lookup, an unknown code makes no row.
    f.BtnOK->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Código não encontrado!"));
    // The count proves that the refused run wrote nothing, since a rebuild of an unknown code
    // would leave a stock row behind.
    EXPECT_EQ(conta("select count(*) from estoque where nbook = '999999'"), 0);
    f.NPRODUTO->setText(cod(1));
    f.BtnPesq->click();
    EXPECT_EQ(f.LblTitulo->text(), QStringLiteral("TITULO"));
    // No answer is queued, because the single product mode runs without a question.
    f.BtnOK->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Saldo recalculado com sucesso!"));
    EXPECT_EQ(linha(cod(1)).disp, -2);
    EXPECT_TRUE(f.NPRODUTO->text().isEmpty());
    EXPECT_TRUE(f.LblQtde->text().startsWith(QStringLiteral("Fim ")));
}

// The order mode runs only after its lookup found the order; the lookup remembers
// where.
TEST_P(TelaRecalculoTest, TheOrderModeNeedsItsLookup)
{
    // The order lookup joins the order to its customer, so without this row the order would count
    // as not found.
    exec("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', 'ANA')");
    vendido(1);
    vendido(2);
    TFrmRSdLv f;
    f.setTipoRec(1);
    f.NPedido->setText(QString::number(nped_));
    // The number is filled in but no lookup has run, so `TabelaPedido` is empty and the run is
    // refused before its question.
    f.BtnOK->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Pesquise o pedido antes de recalcular"));
    EXPECT_EQ(linha(cod(2)).disp, 40);
    f.NPedido->setText(QStringLiteral("77"));
    f.BtnPesqPed->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Nr de Pedido não encontrado!"));
    f.NPedido->setText(QString::number(nped_));
    f.BtnPesqPed->click();
    EXPECT_EQ(f.LblNome->text(), QStringLiteral("ANA"));
    EXPECT_EQ(f.TabelaPedido, QStringLiteral("movcli"));
    ui_.answer(nvx::ui::Yes);
    f.BtnOK->click();
    EXPECT_EQ(perguntas().last(), QStringLiteral("Você vai recalcular TODOS os Produtos deste pedido. Continuar?"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Todos os saldos foram recalculados com sucesso!"));
    EXPECT_EQ(f.LblGeral->text(), QStringLiteral("Recalculando Pedido"));
    EXPECT_EQ(linha(cod(2)).disp, -2);
    // The first sale belongs to another order, so product 1 keeps its drifted 40 while product 2
    // is rebuilt.
    EXPECT_EQ(linha(cod(1)).disp, 40);
}

// The reservation mode takes the products with open reservations and those whose
// RESERVA is not 0, and nothing else of the row; No leaves everything.
TEST_P(TelaRecalculoTest, TheReservationModeRebuildsItsProductsAfterItsQuestion)
{
    vendido(1);
    // Product 2 has an open reservation of 3 but no stock row, so the run has to create the row;
    // this is why two rows are expected at the end.
    ordem("reserva", "R", "E", "001", "C00001", "000002", 3);
    TFrmRSdLv f;
    f.setTipoRec(3);
    ui_.answer(nvx::ui::No);
    f.BtnOK->click();
    EXPECT_EQ(linha(cod(1)).reserva, 7);
    ui_.answer(nvx::ui::Yes);
    f.BtnOK->click();
    EXPECT_TRUE(perguntas().last().startsWith(QStringLiteral("Você vai recalcular TODOS os Produtos que possuam RESERVA")));
    // Product 1 has no open reservation, so its 7 falls to 0, while disp stays at 40 because this
    // routine leaves the balance alone.
    EXPECT_EQ(linha(cod(1)).reserva, 0);
    EXPECT_EQ(linha(cod(1)).disp, 40);
    EXPECT_EQ(linha(cod(2)).reserva, 3);
    EXPECT_EQ(f.Total->text(), QStringLiteral("Total: 2"));
    EXPECT_EQ(f.Qtde->text(), QStringLiteral("Qtde: 2"));
    EXPECT_EQ(conta("select count(*) from estoque"), 2);
}

// The general mode with "Excluir posição atual": every product with movements and
// every row of the branch rebuilt, nothing deleted (the shelf location stays).
TEST_P(TelaRecalculoTest, TheGeneralModeRebuildsEveryRowAndDeletesNone)
{
    // Three cases are set up: product 1 has a row and a movement, product 3 a row without
    // movements, product 4 a movement without a row. Product 2 has neither and stays out, hence
    // the total of 3.
    vendido(1);
    exec("insert into estoque (nbook, filial, disp, locest) values ('000003', '001', 9, 'A-12')");
    item("movfor", cabecalho("6", "E", "F00001"), "000004", 5);
    TFrmRSdLv f;
    f.setTipoRec(8);
    f.ZerarTudo->setChecked(true);
    ui_.answer(nvx::ui::Yes);
    f.BtnOK->click();
    EXPECT_EQ(linha(cod(1)).disp, -2);
    EXPECT_EQ(linha(cod(3)).disp, 0);
    EXPECT_EQ(scalar("select locest from estoque where nbook = '000003'").toString(), QStringLiteral("A-12"));
    EXPECT_EQ(linha(cod(4)).disp, 5);
    EXPECT_EQ(f.Total->text(), QStringLiteral("Total: 3"));
}

// "&Sair" during a run asks, and Yes stops it after the products in course (a
// transaction takes the engine's batch of them).
TEST_P(TelaRecalculoTest, SairStopsARunBetweenProducts)
{
    // The batch size is read from the engine, so the test follows it if it changes. The 50 extra
    // products guarantee that work is left when the stop is noticed.
    const int lote = nvx::stock::RecalculoSaldo(conn(), QStringLiteral("001"), hoje_).produtosPorTransacao;
    const int total = lote + 50;
    for (int p = 1; p <= total; ++p) {
        if (p > 4)
            produto(cod(p));
        vendido(p);
    }
    TFrmRSdLv f;
    f.setTipoRec(8);
    f.ZerarTudo->setChecked(true);
    // The first Yes accepts the question of the general mode, the second the question whether to
    // interrupt.
    ui_.answer(nvx::ui::Yes);
    ui_.answer(nvx::ui::Yes);
    // The zero timer waits for the event loop to turn, which happens when the running form calls
    // `processEvents`. The click therefore lands in the middle of the run, although
    // `BtnOK->click()` has not returned yet.
    QTimer::singleShot(0, &f, [&f] {
        EXPECT_TRUE(f.rodando());
        EXPECT_FALSE(f.BtnOK->isEnabled());
        f.BtnCancelar->click();
    });
    f.BtnOK->click();
    EXPECT_TRUE(perguntas().contains(
        QStringLiteral("Interromper o recálculo? Os produtos já recalculados ficam gravados.")));
    EXPECT_TRUE(ui_.lastText().startsWith(QStringLiteral("Recálculo interrompido: %1 de %2").arg(lote).arg(total)))
        << ui_.lastText().toStdString();
    EXPECT_EQ(linha(cod(1)).disp, -2);
    EXPECT_EQ(linha(cod(lote)).disp, -2);
    // The first product after the finished batch still has its drifted 40, so the stop took effect
    // at the batch boundary.
    EXPECT_EQ(linha(cod(lote + 1)).disp, 40);
    EXPECT_FALSE(f.rodando());
    EXPECT_TRUE(f.BtnOK->isEnabled());
}

// The list file: its heading skipped, every line that is not a six-character code of
// a product listed at the end instead of stopping the run; an empty file asks nothing.
TEST_P(TelaRecalculoTest, TheListFileRebuildsItsProductsAndListsTheOtherLines)
{
    usuario(true);
    vendido(1);
    vendido(2);
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("lista.txt"));
    QFile a(arq);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // Two lines name products: "000001 DOM CASMURRO" and "000002;x", where the code ends at a
    // blank or a semicolon. The code of five characters, the one of seven and the unknown 999999
    // are reported.
    a.write("CODIGO TITULO\r\n000001 DOM CASMURRO\r\n00002\r\n0000021\r\n999999 NAO EXISTE\r\n000002;x\r\n");
    a.close();
    TFrmRSdLv f;
    ui_.answerFile(arq);
    ui_.answer(nvx::ui::Yes);
    f.BtnLista->click();
    EXPECT_EQ(perguntas().last(), QStringLiteral("Serão recalculados 2 produtos. Continuar?"));
    const QString fim = ui_.lastText();
    EXPECT_TRUE(fim.contains(QStringLiteral("00002\r0000021\r999999 NAO EXISTE"))) << fim.toStdString();
    EXPECT_EQ(linha(cod(1)).disp, -2);
    EXPECT_EQ(linha(cod(2)).disp, -2);

    const QString vazio = dir.filePath(QStringLiteral("vazio.txt"));
    QFile v(vazio);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("CODIGO\r\n");
    v.close();
    // Forgets the question of the first file, so that the final check on `perguntas()` sees what
    // the second file caused.
    ui_.clearMessages();
    ui_.answerFile(vazio);
    f.BtnLista->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Nenhum produto no arquivo"));
    EXPECT_TRUE(perguntas().isEmpty());
}

// The main window's command opens the screen.
TEST_P(TelaRecalculoTest, TheCommandOpensTheScreen)
{
    nvx::stock::registraTelaRecalculo();
    QString titulo;
    // The handler stands in for the user in front of the modal dialog: it notes the title and
    // returns, so the opening call does not block.
    ui_.onModal([&titulo](QDialog& d) {
        titulo = d.windowTitle();
        return 0;
    });
    nvx::core::abreTela({QStringLiteral("TFrmRSdLv"), {}}, QStringLiteral("MnuRSdLvClick"));
    EXPECT_EQ(titulo, QStringLiteral("Recálculo de Saldo"));
    nvx::core::limpaTelas();
}

// Tests written with TEST_P do not run until their suite is instantiated, which this line does.
NVX_INSTANTIATE_DB_TEST(TelaRecalculoTest);

} // namespace
