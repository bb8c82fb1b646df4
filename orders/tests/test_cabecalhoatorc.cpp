/*
 * Opens the result screen of quote 100, works its notes, customer, freight and history controls
 * through scripted dialogs, and compares what the screen shows with what the CTRPED row holds.
 * Control runs inside out: a test hands a script to the fixture, the script runs while the screen
 * is open, and a handler for a nested dialog has to be queued before the click that opens it.
 * Direct SQL in the middle of a script plays the other workstation, so the screen's loaded values
 * and the stored row can differ on purpose. The scripted interface and the database row are the
 * state shared by the steps.
 */
#include "orders/tests/fixturepedidos.h"
#include "catalog/tfrmfichalv.h"
#include "orders/tfrmatorc.h"
#include "platform/db/connection.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::orders::AbreResultadoOrcamento;
using nvx::orders::TFrmAtOrc;
namespace drv = nvx::testing;

namespace {

// Expected in two situations: the notes are saved after the row was deleted, and the freight is
// saved after its stored value changed.
const QString kAlterado = QStringLiteral("O pedido foi alterado em outra estação. Filtre novamente.");

// Quote 100 of customer CL0001 with one item, a header of 100,00 with freight 10,00,
// and two delivery addresses of the customer.
class CabecalhoAtOrcTest : public nvx::testing::PedidosTest {
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so gtest runs the base part only through this call.
        PedidosTest::SetUp();
        nvx::sales::registraTelas();
        usuario(true);
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('CL0001', 'C', 'LIVRARIA CENTRAL')"));
        // The two rows differ only in the street, so an address line in an assertion tells which
        // one was used. PEDRO is the contact that the inclusion question shows.
        for (const char* rua : {"AV B", "RUA C"})
            exec(QStringLiteral("INSERT INTO ENTREGA (CODIGO, TIPO, ENDE, NUME, CEPE, CIDE, UFE, CONTATOE) VALUES"
                                " ('CL0001', 'C', ?, '20', '11000-000', 'SANTOS', 'SP', 'PEDRO')"),
                 {QString::fromLatin1(rua)});
        // The keys are read back instead of assumed. The lower NREG is taken as AV B and the
        // higher as RUA C, which relies on the insertion order above.
        entrega1_ = conta(QStringLiteral("SELECT MIN(NREG) FROM ENTREGA"));
        entrega2_ = conta(QStringLiteral("SELECT MAX(NREG) FROM ENTREGA"));
        livro(QStringLiteral("000001"), QStringLiteral("LIVRO UM"), QStringLiteral("MACHADO"));
        estoque(QStringLiteral("000001"), 5);
        cabecalho(100, QStringLiteral("O"), QString());
        // The header agrees with the item below: 2 x 45,00 = 90,00, plus the freight of 10,00,
        // gives 100,00.
        exec(QStringLiteral("UPDATE CTRPED SET VLPED=100, VLOUTROS=10, OBS='ENTREGAR PELA MANHA' WHERE NPED=100"));
        item("ORC", 100, QStringLiteral("000001"), 2, QStringLiteral("R"), true, 0, 45.0);
        exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('T1', 'RAPIDO SUL')"));
    }

    // Opens the result of quote 100, runs `roteiro` on the screen and leaves it.
    void abre(const std::function<void(TFrmAtOrc&)>& roteiro)
    {
        // Queued before the screen opens. The cast is unchecked, so the first modal dialog to
        // appear must be the result screen. An ASSERT failing inside the script leaves only the
        // script, and the handler still returns its result.
        ui_.onModal([&](QDialog& d) {
            roteiro(static_cast<TFrmAtOrc&>(d));
            return 2;
        });
        AbreResultadoOrcamento(100);
    }

    // Reads the stored row, not the screen's copy. The column name is pasted into the SQL because
    // an identifier cannot be bound as a parameter, so pass only literals.
    QVariant ctrped(const char* coluna)
    {
        return nvx::core::DM->connection().scalar(
            QStringLiteral("SELECT %1 FROM CTRPED WHERE NPED=100").arg(QString::fromLatin1(coluna)));
    }
    static void saiDoMemo(TFrmAtOrc& f)
    {
        // Sent directly, the event is handled before sendEvent returns and does not depend on the
        // memo really having the focus. sendEvent takes no ownership, so a local event is right.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.Memo1, &saida);
    }

    nvx::testing::ScopedUi ui_;
    int entrega1_ = 0, entrega2_ = 0;
};

// The memo left untouched writes nothing; changed, it writes the notes with the sync
// mark and the server's clock, and only them: a status another workstation set
// meanwhile stays. A quote gone meanwhile says so and keeps the screen.
TEST_P(CabecalhoAtOrcTest, NotesWrittenOnlyWhenChangedAndOnlyTheirColumns)
{
    abre([this](TFrmAtOrc& f) {
        saiDoMemo(f);
        EXPECT_TRUE(ctrped("DTATUAL").isNull());
        EXPECT_TRUE(ctrped("ATUALIZAR").toString().isEmpty());
        // Changes the row behind the open screen. A save that wrote the whole loaded record would
        // put back VLPED 100 and the old ENV, and the checks below would catch it.
        exec(QStringLiteral("UPDATE CTRPED SET ENV='C', VLPED=77 WHERE NPED=100"));
        f.Memo1->setPlainText(QStringLiteral("LIGAR ANTES"));
        saiDoMemo(f);
        EXPECT_EQ(ctrped("OBS").toString(), QStringLiteral("LIGAR ANTES"));
        EXPECT_EQ(ctrped("ATUALIZAR").toString(), QStringLiteral("S"));
        EXPECT_FALSE(ctrped("DTATUAL").isNull());
        EXPECT_EQ(ctrped("ENV").toString(), QStringLiteral("C"));
        EXPECT_DOUBLE_EQ(ctrped("VLPED").toDouble(), 77.0);
        // Clearing the clock makes a second write visible. The memo still holds the text just
        // saved, so leaving it again must count as unchanged, compared with LIGAR ANTES and not
        // with the notes first loaded.
        exec(QStringLiteral("UPDATE CTRPED SET DTATUAL=NULL"));
        saiDoMemo(f);
        EXPECT_TRUE(ctrped("DTATUAL").isNull());
        EXPECT_TRUE(ui_.texts().isEmpty());

        // The text must also change after the delete, since an unchanged memo writes nothing and
        // would never notice the missing row.
        exec(QStringLiteral("DELETE FROM CTRPED"));
        f.Memo1->setPlainText(QStringLiteral("OUTRA"));
        saiDoMemo(f);
        EXPECT_EQ(ui_.lastText(), kAlterado);
    });
}

// "&Cliente": the registry opened only to alter, on the quote's customer; the delivery
// address it chose, against the one the quote had, as a table.
TEST_P(CabecalhoAtOrcTest, CustomerButtonAndDeliveryAddress)
{
    struct Caso {
        const char* nome;
        int anterior;  // 0, 1 or 2: none, the first or the second address
        int escolhida; // likewise, what the registry answered
        nvx::ui::Button resposta;
        const char* pergunta; // empty: nothing asked
        const char* linha;
        int entregaFinal;
    };
    // Texts are compared exactly. A replacement names the old address in the question and puts
    // "Entrega: " before the new line, while an inclusion names the contact and leaves the line
    // without that prefix.
    const Caso casos[] = {
        {"mesma", 1, 1, nvx::ui::NoButton, "", "AV B 20 11000-000 SANTOS SP", 1},
        {"nenhuma escolhida", 1, 0, nvx::ui::NoButton, "", "AV B 20 11000-000 SANTOS SP", 1},
        {"substitui nao", 1, 2, nvx::ui::No,
         "Substituir AV B 20 11000-000 SANTOS SP\rpor RUA C 20 11000-000 SANTOS SP\rcomo endereço de entrega?",
         "AV B 20 11000-000 SANTOS SP", 1},
        {"substitui sim", 1, 2, nvx::ui::Yes,
         "Substituir AV B 20 11000-000 SANTOS SP\rpor RUA C 20 11000-000 SANTOS SP\rcomo endereço de entrega?",
         "Entrega: RUA C 20 11000-000 SANTOS SP", 2},
        {"inclui sim", 0, 2, nvx::ui::Yes,
         "Incluir PEDRO\rpor RUA C 20 11000-000 SANTOS SP\rcomo endereço de entrega?", "RUA C 20 11000-000 SANTOS SP",
         2},
    };
    // Turns a case's 0, 1 or 2 into the real key; 0 stays 0 and stands for no address.
    const auto nreg = [this](int qual) { return qual == 0 ? 0 : qual == 1 ? entrega1_ : entrega2_; };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from its own address, whatever the previous one saved, and with the
        // sync mark cleared so that an "S" found later belongs to this case.
        exec(QStringLiteral("UPDATE CTRPED SET ENTREGA=?, ATUALIZAR=NULL WHERE NPED=100"), {nreg(c.anterior)});
        std::vector<nvx::core::PresetTela> presets;
        // Answers in place of the customer registry, and checks that the customer dataset is
        // already on CL0001 at that moment. It is registered again for each case because it holds
        // that case's presets and data by reference.
        nvx::core::registraEscolha(QStringLiteral("TFrmCliforn"),
                                   [&](const nvx::core::PresetTela& p, QWidget*) {
                                       presets.push_back(p);
                                       EXPECT_EQ(nvx::core::DM->Clientes[QStringLiteral("CODIGO")].asString(),
                                                 QStringLiteral("CL0001"));
                                       return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("CL0001")},
                                                          {QStringLiteral("vEntrega"), nreg(c.escolhida)}};
                                   });
        ui_.clearMessages();
        // An answer is queued only where a question is expected.
        if (c.resposta != nvx::ui::NoButton)
            ui_.answer(c.resposta);
        abre([&](TFrmAtOrc& f) {
            drv::click(f, QStringLiteral("BtnCF"));
            EXPECT_EQ(drv::text(f, QStringLiteral("LblEntrega")), QString::fromUtf8(c.linha));
        });
        // Has to stop the test on failure, because the next lines index the first preset.
        ASSERT_EQ(presets.size(), 1u);
        EXPECT_TRUE(presets[0].valor(QString(), QStringLiteral("SoAlterar")).toBool());
        EXPECT_TRUE(presets[0].valor(QString(), QStringLiteral("AbIncluir")).toBool());
        if (*c.pergunta) {
            EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(c.pergunta)});
        } else {
            EXPECT_TRUE(ui_.texts().isEmpty());
        }
        EXPECT_EQ(ctrped("ENTREGA").toInt(), nreg(c.entregaFinal));
        // The mark follows a real change of address: from 1 to 2 gives "S", while choosing none
        // keeps 1 and leaves it empty.
        EXPECT_EQ(ctrped("ATUALIZAR").toString(), c.entregaFinal != c.anterior ? QStringLiteral("S") : QString());
    }
}

// "&Frete": the dialog preset with the quote's carrier and freight; cancelled it changes
// nothing; 10,00 to 15,00 moves the total and VLPED by 5,00; a freight another
// workstation changed meanwhile is kept, with the message, and the screen stays; a
// negative freight is refused.
TEST_P(CabecalhoAtOrcTest, FreightMovesTheTotalByTheDifference)
{
    exec(QStringLiteral("UPDATE CTRPED SET TRANSP='T1' WHERE NPED=100"));
    // Queues the handler for the next freight dialog. It expects 10,00 as the preset, so it serves
    // only while the quote's freight is still 10,00; the last step below needs its own handler.
    const auto frete = [this](const char* valor, int resultado) {
        ui_.onModal([valor, resultado](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Inclusão de Frete para Orçamento"));
            EXPECT_EQ(drv::text(d, QStringLiteral("DBTransp")), QStringLiteral("T1"));
            EXPECT_EQ(drv::text(d, QStringLiteral("Vlfrete")), QStringLiteral("10,00"));
            if (valor)
                drv::setText(d, QStringLiteral("Vlfrete"), QString::fromLatin1(valor));
            return resultado;
        });
    };
    abre([&](TFrmAtOrc& f) {
        ASSERT_TRUE(f.BtnFrete->isEnabled());
        const QString total = drv::text(f, QStringLiteral("Total"));
        EXPECT_EQ(total, QStringLiteral("100,00"));
        // A different value is typed before cancelling, to show that it is dropped.
        frete("99,00", nvx::ui::mrCancel);
        drv::click(f, QStringLiteral("BtnFrete"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Total")), total);
        EXPECT_DOUBLE_EQ(ctrped("VLOUTROS").toDouble(), 10.0);
        EXPECT_TRUE(ctrped("ATUALIZAR").toString().isEmpty());

        frete("-1,00", nvx::ui::mrOk);
        drv::click(f, QStringLiteral("BtnFrete"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("O valor do frete não pode ser negativo."));
        EXPECT_DOUBLE_EQ(ctrped("VLOUTROS").toDouble(), 10.0);

        // The preset check in this handler also shows that the refused -1,00 was not kept. The
        // difference 15,00 - 10,00 = 5,00 takes the total from 100,00 to 105,00.
        frete("15,00", nvx::ui::mrOk);
        drv::click(f, QStringLiteral("BtnFrete"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Frete")), QStringLiteral("15,00"));
        EXPECT_EQ(drv::text(f, QStringLiteral("Total")), QStringLiteral("105,00"));
        EXPECT_DOUBLE_EQ(ctrped("VLOUTROS").toDouble(), 15.0);
        EXPECT_DOUBLE_EQ(ctrped("VLPED").toDouble(), 105.0);
        EXPECT_EQ(ctrped("TRANSP").toString(), QStringLiteral("T1"));
        EXPECT_EQ(ctrped("ATUALIZAR").toString(), QStringLiteral("S"));
        EXPECT_EQ(f.vFrete, nvx::Currency::fromDouble(15));

        // Another workstation set the freight and the status meanwhile.
        exec(QStringLiteral("UPDATE CTRPED SET VLOUTROS=20, ENV='C' WHERE NPED=100"));
        const QString antes = drv::text(f, QStringLiteral("Total"));
        // The screen still believes the freight is 15,00 while the row says 20. Accepting 30,00
        // would add 15,00 and reach 120,00; instead the row keeps 20 and 105, and the screen keeps
        // 15,00 and its total.
        ui_.onModal([](QDialog& d) {
            drv::setText(d, QStringLiteral("Vlfrete"), QStringLiteral("30,00"));
            return static_cast<int>(nvx::ui::mrOk);
        });
        drv::click(f, QStringLiteral("BtnFrete"));
        EXPECT_EQ(ui_.lastText(), kAlterado);
        EXPECT_EQ(drv::text(f, QStringLiteral("Total")), antes);
        EXPECT_EQ(drv::text(f, QStringLiteral("Frete")), QStringLiteral("15,00"));
        EXPECT_DOUBLE_EQ(ctrped("VLOUTROS").toDouble(), 20.0);
        EXPECT_DOUBLE_EQ(ctrped("VLPED").toDouble(), 105.0);
        EXPECT_EQ(ctrped("ENV").toString(), QStringLiteral("C"));
    });
}

// "&Histórico": the history of the current row's product, with its barcode line and
// the reservations tab current.
TEST_P(CabecalhoAtOrcTest, HistoryOpensOnTheRowsProduct)
{
    abre([this](TFrmAtOrc& f) {
        ui_.onModal([](QDialog& d) {
            auto& ficha = static_cast<nvx::catalog::TFrmFichaLv&>(d);
            EXPECT_EQ(ficha.EdtCod->text(), QStringLiteral("000001"));
            EXPECT_EQ(ficha.EdtAutor->text(), QStringLiteral("MACHADO"));
            EXPECT_EQ(ficha.EdtTit->text(), QStringLiteral("LIVRO UM"));
            EXPECT_EQ(ficha.LblISBN->text(), QStringLiteral("Cod Barras: 9788500000001"));
            // isHidden reports the widget's own state, whereas isVisible would also depend on its
            // parents being shown.
            EXPECT_FALSE(ficha.LblISBN->isHidden());
            EXPECT_FALSE(ficha.BtnCopiaISBN->isHidden());
            EXPECT_EQ(ficha.PgcFicha->currentWidget(), ficha.TbsRes);
            return static_cast<int>(nvx::ui::mrCancel);
        });
        // The history follows the grid's current row, so the row is set before the click.
        drv::child<QTableView>(f, QStringLiteral("DBGrid1")).setCurrentIndex(
            drv::child<QTableView>(f, QStringLiteral("DBGrid1")).model()->index(0, 1));
        drv::click(f, QStringLiteral("BtnFichaLv"));
    });
    // Proves that the history dialog really opened; otherwise the expectations inside its handler
    // would be skipped without a failure.
    EXPECT_TRUE(ui_.pending().isEmpty());
}

} // namespace

// TEST_P bodies run only when the suite is instantiated, so without this line none of the tests
// above would execute.
NVX_INSTANTIATE_DB_TEST(CabecalhoAtOrcTest);
