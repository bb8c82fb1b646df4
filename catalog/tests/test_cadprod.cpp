/*
 * Drives the product registration screen, TFrmCadProd, the way a user would, by filling fields and
 * clicking buttons found by object name, and then checks the database and the messages shown. The
 * fixture stores one branch and one manufacturer, and its helpers add a product row, search for a
 * code or fill in a new record. ScopedUi stands in for the message boxes: answers and dialog
 * handlers have to be queued before the click that needs them, and the texts are read back
 * afterwards. The search result is read from the shared data module, core::DM, and not from the
 * screen.
 */
#include "app/registro.h"
#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcadprod.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::catalog::TFrmCadProd;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class CadProdTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001')"));
        // FABRICA UM is the name the screen must show for FB0001, and the criteria search later
        // reads FAB back from this row.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('FB0001','F','FABRICA UM','FAB')"));
    }
    void TearDown() override
    {
        // The screens are cleared while the base fixture is still standing, before its own
        // tear-down runs.
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    // Only the code and the title vary. The products share one barcode, manufacturer FB0001, list
    // price 10 and type L, so a test can tell them apart only by NBOOK or by title.
    void produto(const QString& nbook, const QString& titulo = QStringLiteral("CANETA AZUL"))
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, LIST, SELLPR, TPPROD) "
                            "VALUES (?, '7891234567895', 'CANETA', ?, 'FB0001', 10, 12, 'L')"),
             {nbook, titulo});
    }
    // Searches by code, so that a following BtnAlterar or BtnExcluir acts on the product found.
    void procura(TFrmCadProd& f, const QString& codigo)
    {
        drv::setText(f, QStringLiteral("EdtPesquisa"), codigo);
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }
    // Opens an inclusion and fills it in without confirming; the caller clicks BtnConfirmar or
    // BtnCancelar. The product code is not typed, which leaves the screen to produce one.
    void novo(TFrmCadProd& f, const QString& barras)
    {
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBISBN"), barras);
        drv::setText(f, QStringLiteral("DBEdit"), QStringLiteral("FB0001"));
        drv::setText(f, QStringLiteral("DBAuthor"), QStringLiteral("CANETA"));
        drv::setText(f, QStringLiteral("DBTitle"), QStringLiteral("CANETA VERDE"));
    }
};

TEST_P(CadProdTest, NovoProdutoDoGrupoComDataDaEstacao)
{
    // Takes CAN001 to CAN007, so the next free code of the group is CAN008. The prefix ends in two
    // zeros, so it gives six characters only while i has one digit.
    for (int i = 1; i <= 7; ++i)
        produto(QStringLiteral("CAN00") + QString::number(i));
    ScopedUi u;
    TFrmCadProd f;
    f.show();
    novo(f, QStringLiteral("7891234567895"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("FABRICA UM"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The whole list is compared, so a second message of any kind would fail here too.
    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: CAN008")});
    EXPECT_EQ(f.vNbook, QStringLiteral("CAN008"));
    // The helper fills in neither the date, cadlocal nor tpprod, so these three values come from
    // the screen's own handling of a new product.
    EXPECT_EQ(scalar(QStringLiteral("select dtcad from livros where nbook='CAN008'")).toDate(), QDate::currentDate());
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from livros where nbook='CAN008'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select tpprod from livros where nbook='CAN008'")).toString(), QStringLiteral("L"));
    // Only the product row: no user log, no stock row.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque")), 0);
}

TEST_P(CadProdTest, CodigoDeBarrasEObrigatoriosRecusados)
{
    ScopedUi u;
    TFrmCadProd f;
    f.show();
    // The good barcode used elsewhere, 7891234567895, shows the check: the odd places add up to 36
    // and the even ones to 33, 36 + 3 x 33 = 135, and 5 more reaches a multiple of ten. The second
    // case ends in 0 instead of 5, and the last has a letter in that place.
    const struct {
        const char* barras;
        const char* mensagem;
    } casos[] = {
        {"", "Código de Barras inválido !!!"},
        {"7891234567890", "Código de Barras inválido !!!"}, // wrong check digit
        {"78912345678", "Código de Barras inválido !!!"},   // too short
        {"789123456789X", "Código de Barras inválido !!!"},
    };
    // Each case opens its own inclusion and cancels it, so one refused value does not carry over
    // into the next.
    for (const auto& c : casos) {
        novo(f, QString::fromLatin1(c.barras));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(u.lastText(), u8(c.mensagem)) << c.barras;
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
    // With a valid barcode the refusal can only come from the empty manufacturer and then from the
    // empty title. A refused confirmation leaves the record open, which is why just one field is
    // refilled between the two clicks.
    novo(f, QStringLiteral("7891234567895"));
    drv::setText(f, QStringLiteral("DBEdit"), QString());
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.lastText(), u8("Selecione a  EDITORA antes de continuar"));
    drv::setText(f, QStringLiteral("DBEdit"), QStringLiteral("FB0001"));
    drv::setText(f, QStringLiteral("DBTitle"), QString());
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.lastText(), u8("O prenchimento do campo TÍTULO é obrigatório"));
    // None of the refused confirmations may have stored a row.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 0);
}

TEST_P(CadProdTest, CodigoDeCincoCaracteresNaoAlteraPrecoDeCompra)
{
    // The two codes share their first five characters and differ in length, so the search for
    // AB123 must not settle on AB1234.
    produto(QStringLiteral("AB123"));
    produto(QStringLiteral("AB1234"));
    ScopedUi u;
    TFrmCadProd f;
    f.show();
    procura(f, QStringLiteral("AB123"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    // With the five-character code, the list price can be seen but not typed over. The code itself
    // is disabled during an edit.
    EXPECT_TRUE(drv::child<QLineEdit>(f, QStringLiteral("DBList")).isReadOnly());
    EXPECT_FALSE(drv::child<QLineEdit>(f, QStringLiteral("DBCod")).isEnabled());
    drv::click(f, QStringLiteral("BtnCancelar"));
    procura(f, QStringLiteral("AB1234"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    // The price is typed with a decimal comma and must be stored as 11.5. The row started at 10,
    // so the new value also proves that the edit was written.
    drv::setText(f, QStringLiteral("DBList"), u8("11,50"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select list from livros where nbook='AB1234'")).toDouble(), 11.5);

    // A code already used is refused where it is typed.
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("AB1234"));
    // The duplicate check sits in the field's exit handler, which the test calls directly instead
    // of moving the focus.
    f.DBCodExit();
    // Only the start of the message is compared, as the text goes on after the barcode.
    EXPECT_TRUE(u.lastText().startsWith(u8("Produto já cadastrado:\rCódigo: AB1234   ISBN: 7891234567895")));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(CadProdTest, ProdutoComMovimentacaoNaoEExcluido)
{
    produto(QStringLiteral("CAN001"));
    produto(QStringLiteral("CAN002"));
    produto(QStringLiteral("CAN003"));
    // CAN001 is used only in ORC and CAN002 only in PEDFOR, so each table is shown to block the
    // deletion by itself. CAN003 has no movement.
    exec(QStringLiteral("INSERT INTO ORC (NREG, NPED, NBOOK, QTDE) VALUES (1, 1, 'CAN001', 1)"));
    exec(QStringLiteral("INSERT INTO PEDFOR (NREG, NPED, NBOOK, QTDE) VALUES (1, 0, 'CAN002', 1)"));
    ScopedUi u;
    TFrmCadProd f;
    f.show();
    for (const char* nb : {"CAN001", "CAN002"}) {
        procura(f, QString::fromLatin1(nb));
        // The Yes answers the confirmation question. The refusal is the last text, so it is shown
        // even to a user who has agreed to delete.
        u.answer(ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(u.lastText(), u8("Este produto possui movimentação. Não é possível excluí-lo")) << nb;
    }
    procura(f, QStringLiteral("CAN003"));
    u.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    // Here the question itself is the last text, which means that no refusal followed it. One of
    // the three products is gone and two remain.
    EXPECT_EQ(u.lastText(), u8("produto: CAN003 - CANETA AZUL\rConfirma a exclusão?"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 2);

    // The criteria search: group and manufacturer, ordered by group and title.
    drv::setText(f, QStringLiteral("EdtPesquisa"), QString());
    drv::setText(f, QStringLiteral("EdtGrupo"), QStringLiteral("CAN"));
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("FB0001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEdit")), QStringLiteral("FABRICA UM"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(core::DM->PesqLv.recordCount(), 2);
    EXPECT_EQ(core::DM->PesqLv[QStringLiteral("shortn")].asString(), QStringLiteral("FAB"));
    // Once the criteria are cleared, a search must be refused instead of listing the whole table.
    drv::click(f, QStringLiteral("BtnLimpar"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(u.lastText(), u8("É necessário preencher pelo menos 1 campo de pesquisa."));
}

// Manufacturer and supplier are picked in the supplier registry the program
// registers, for the list's criterion and for the record.
TEST_P(CadProdTest, FabricanteEDistribuidorPeloCadastroDeFornecedores)
{
    // Has to come before the buttons are clicked, since they open the supplier registry through
    // what is registered here.
    nvx::registraServicos();
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('DI0002','F','DISTRIBUIDORA DOIS')"));
    ScopedUi u;
    // Queues a handler for the next modal dialog: it searches by name and selects the row found.
    // The name is captured by value because the handler runs later, inside the button click, when
    // this call has already returned.
    auto escolhe = [&u](const char* nome) {
        u.onModal([nome](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u8("Cadastro de Fornecedores"));
            drv::setText(d, QStringLiteral("EdtPesquisa"), u8(nome));
            drv::click(d, QStringLiteral("BtnFiltrar"));
            drv::click(d, QStringLiteral("BtnSelecionar"));
            return -1;
        });
    };
    TFrmCadProd f;
    f.show();
    escolhe("DOIS");
    drv::click(f, QStringLiteral("BtnEditoraLista"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtEdit")), QStringLiteral("DI0002"));

    novo(f, QStringLiteral("7891234567895"));
    // The helper has already typed FB0001, so the field is emptied to make sure that the code
    // checked below was brought by the registry.
    drv::setText(f, QStringLiteral("DBEdit"), QString());
    escolhe("FABRICA");
    drv::click(f, QStringLiteral("BtnEditora"));
    escolhe("DOIS");
    drv::click(f, QStringLiteral("BtnForn"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBEdit")), QStringLiteral("FB0001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("FABRICA UM"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DbForn")), QStringLiteral("DI0002"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblForn")), QStringLiteral("DISTRIBUIDORA DOIS"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // Both choices must reach the table, the manufacturer in publisher and the distributor in
    // supplier.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where publisher='FB0001' and supplier='DI0002'")), 1);
}

// A TEST_P body runs only once its suite is instantiated; this line does it for the whole fixture.
NVX_INSTANTIATE_DB_TEST(CadProdTest);

} // namespace
