// The product substitution screen driven offscreen on both engines: the product to
// replace found by either ISBN form or only among a party's supplier orders, the new
// product's price taken into the open items.
#include "core/bib/bib_codigos.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/tfrmsubstlv.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::sales::TFrmSubstLv;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// The short form of the old product's ISBN. The test derives the 13-digit form from these same
// characters, so both strings stand for one product.
const QString kIsbn10 = QStringLiteral("8535902775");

// The data holds one open reservation of product 00000A and the product 00000B meant to replace
// it. The old product's own record is left to the tests, because they differ in which ISBN form it
// is stored under.
class SubstLvTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('001', 'X', 'MATRIZ')"));
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, FILIAL, CLIFORN) VALUES (1, 'R', 'E', '001', '100001')"));
        // Two units open at list price 50 and unit price 40, a discount of 20 percent. The price
        // and stock expected after the substitution follow from these numbers.
        exec(QStringLiteral("INSERT INTO RESERVA (NPED, NBOOK, QTDE, QTBAIXA, PRLISTA, PRUNIT) "
                             "VALUES (1, '00000A', 2, 0, 50, 40)"));
        // Shares the author with the old product, so a search by author alone cannot tell the two
        // apart.
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, SELLPR) VALUES "
                             "('00000B', '9999999999999', 'ASSIS', 'NOVA EDICAO', 60)"));
    }
    void antigo(const QString& isbn)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, SELLPR) VALUES "
                             "('00000A', ?, 'ASSIS', 'EDICAO ANTIGA', 50)"),
             {isbn});
    }
};

TEST_P(SubstLvTest, ProcuradoPorQualquerFormaDoISBNESubstituidoComONovoPreco)
{
    // By the ISBN standard the two forms end in different check digits, here 5 for the short one
    // and 8 for the long one, so a plain comparison of stored and typed text would not match.
    const QString ean = Bib::FormataEAN13(QStringLiteral("978") + kIsbn10);
    // Stores one form and types the other, in both directions.
    for (const auto& [guardado, digitado] : {std::pair{kIsbn10, ean}, std::pair{ean, kIsbn10}}) {
        SCOPED_TRACE(digitado.toStdString());
        // Removes the row of the previous pass, so that only the form under test is in the table.
        // On the first pass there is nothing to delete.
        exec(QStringLiteral("DELETE FROM LIVROS WHERE NBOOK='00000A'"));
        antigo(guardado);
        ScopedUi ui;
        TFrmSubstLv f;
        f.show();
        drv::setText(f, QStringLiteral("EdtCod"), digitado);
        // Return starts the search, after which the field holds the internal code in place of the
        // ISBN typed.
        drv::pressKey(*f.EdtCod, Qt::Key_Return);
        EXPECT_EQ(f.EdtCod->text(), QStringLiteral("00000A"));
        EXPECT_EQ(f.EdtTit->text(), QStringLiteral("EDICAO ANTIGA"));
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    ScopedUi ui;
    TFrmSubstLv f;
    f.show();
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("00000A"));
    drv::click(f, QStringLiteral("BtnPesq"));
    drv::setText(f, QStringLiteral("Edit2"), QStringLiteral("00000X"));
    drv::click(f, QStringLiteral("BtnPesqNovo"));
    EXPECT_EQ(ui.lastText(), u8("Código não encontrado!"));
    drv::setText(f, QStringLiteral("Edit2"), QStringLiteral("00000B"));
    drv::click(f, QStringLiteral("BtnPesqNovo"));
    EXPECT_EQ(f.LblValor->text(), QStringLiteral("Valor: 60,00"));
    f.RbNovo->setChecked(true);
    // The answer has to be queued before the click, since the question is asked while the click is
    // still being handled.
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Operação efetuada com sucesso!"));
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk);
    // The item takes the new list price and keeps its discount: 40 / 50 = 0.8, and 60 * 0.8 = 48.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RESERVA WHERE NBOOK='00000B' AND PRLISTA=60 AND PRUNIT=48")), 1);
    // The two open units now count as reserved for the new product at branch 001.
    EXPECT_EQ(conta(QStringLiteral("SELECT RESERVA FROM ESTOQUE WHERE NBOOK='00000B' AND FILIAL='001'")), 2);
}

TEST_P(SubstLvTest, ComOParceiroSoEntreSeusPedidosAoFornecedor)
{
    antigo(kIsbn10);
    // The only supplier order in the data, placed with ED0001 and holding the old product.
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, FILIAL, CLIFORN) VALUES (2, 'P', 'E', '001', 'ED0001')"));
    exec(QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, PRLISTA, PRUNIT) VALUES (2, '00000A', 3, 0, 50, 40)"));
    ScopedUi ui;
    for (const auto& [parte, achou] : {std::pair{"ED0001", true}, std::pair{"ED0002", false}}) {
        TFrmSubstLv f;
        // Party and new product are given before the screen is shown; it then opens with the new
        // product's field locked.
        f.vCF = QString::fromLatin1(parte);
        f.vNbook = QStringLiteral("00000B");
        f.show();
        EXPECT_FALSE(f.Edit2->isEnabled());
        ui.clearMessages();
        // The prefix fits both books, but only 00000A is on an order of ED0001. For ED0002 the
        // same text must find nothing, although the books exist.
        drv::setText(f, QStringLiteral("EdtAutor"), QStringLiteral("ASS"));
        drv::pressKey(*f.EdtAutor, Qt::Key_Return);
        EXPECT_EQ(f.EdtCod->text() == QStringLiteral("00000A"), achou);
        if (!achou) {
            EXPECT_EQ(ui.lastText(), u8("Não foram encontrados ítens com estes critérios!"));
        }
    }
}

} // namespace

// TEST_P bodies run only once instantiated; this registers them for the database engines.
NVX_INSTANTIATE_DB_TEST(SubstLvTest);
