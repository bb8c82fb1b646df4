// The first counter sale of a new installation, offscreen on both engines: a database
// holding only the installation's first rows and two products, the support user's
// first login, "Venda" from the menu, two items by ISBN, cash with change
// and "Só Gravar"; then the sale recorded with its exact amounts.
#include "core/forms/telapendente.h"
#include "core/forms/telas.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/senhas.h"
#include "core/principal/tfrmsenha.h"
#include "core/sistema/principal.h"
#include "core/sistema/semente.h"
#include "core/sistema/tdm.h"
#include "core/testing/primeirologin.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Runs once for each database engine. SetUp replaces process-wide state in core::principal() and
// core::contexto(), so it first keeps a copy in antes_, from which TearDown puts values back for
// the tests that follow in the same process.
class PrimeiraVendaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::Principal& p = core::principal();
        // The copy is taken after the base SetUp and before the first assignment below. The braces
        // fill antes_ by position, so their order must follow the struct's declaration; swapping
        // the two strings would still compile.
        antes_ = {core::contexto(), p.vUsuario, p.vTrue, p.NrHDLocal, p.bSenha};
        p.vUsuario.clear();
        p.vFilial.clear();
        // The text for a true value depends on the engine under test, so it is asked of the
        // connection's dialect.
        p.vTrue = conn().dialect().vTrue();
        p.NrHDLocal = 2864434397u;
        // The seed receives the same disk number just stored in NrHDLocal, so the number must be
        // set first.
        core::semeiaInstalacao(conn(), p.NrHDLocal);
        // The two products of the sale, as the product registry records them.
        produto("000001", "9788535902778", "DOM CASMURRO", 35.50);
        produto("000002", "9788508040110", "IRACEMA", 12.90);
        // What the start-up opens before the login.
        dm_->Base.open();
        dm_->Empr.open();
        dm_->AbreTabelasAuxiliares();
        // Screens are cleared before the sales ones are registered, and the pending list is
        // emptied so that an entry found at the end of the test comes from this sale.
        core::limpaTelas();
        sales::registraTelas();
        core::telasPendentes().clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: screens go first, then the saved globals return, and the base
        // class tears down last.
        core::limpaTelas();
        core::Principal& p = core::principal();
        core::contexto() = antes_.contexto;
        p.vTrue = antes_.vTrue;
        p.NrHDLocal = antes_.nrHD;
        p.bSenha = antes_.bSenha;
        SistemaTest::TearDown();
    }
    void produto(const char* nbook, const char* isbn, const char* titulo, double preco)
    {
        // LIST and SELLPR both receive preco, so list price and selling price are equal.
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, AUTHOR, STATCD, ATIVO, LIST, SELLPR, MOEDA, DI, "
                            "TPPROD) VALUES (?, ?, ?, 'AUTOR', '', ?, ?, ?, 'R$', 'D', 'L')"),
             {u8(nbook), u8(isbn), u8(titulo), true, preco, preco});
        // Each product starts with 10 available in branch 001, the figure from which the final
        // stock check counts down.
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DI, DISP, RESERVA, EXAME, EV, QTPED, CONSIG, DP) "
                            "VALUES (?, '001', 'D', 10, 0, 0, 0, 0, 0, 0)"),
             {u8(nbook)});
    }

    struct {
        core::ContextoOperacao contexto;
        QString vUsuario, vTrue;
        quint32 nrHD;
        bool bSenha;
    } antes_;
};

// One item: its ISBN typed with Enter, then the quantity and Enter in the item dialog.
void item(ScopedUi& ui, QDialog& pedido, const char* isbn, const char* qtde)
{
    // The handler is queued before the keys are sent, because the Enter in EdtCod opens the item
    // dialog and runs it inside pressKey.
    ui.onModal([qtde](QDialog& d) {
        drv::setText(d, QStringLiteral("DBQtde"), QString::fromLatin1(qtde));
        drv::pressKey(drv::child<QLineEdit>(d, QStringLiteral("DBQtde")), Qt::Key_Return);
        return -1;
    });
    drv::setText(pedido, QStringLiteral("EdtCod"), QString::fromLatin1(isbn));
    drv::pressKey(drv::child<QLineEdit>(pedido, QStringLiteral("EdtCod")), Qt::Key_Return);
}

TEST_P(PrimeiraVendaTest, AFreshInstallationFinishesItsFirstCounterSale)
{
    ScopedUi ui;
    // The support user's first login, setting his password.
    nvx::testing::roteiroPrimeiroLogin(ui, QStringLiteral("SUPORTE"), QStringLiteral("LOJA1"));
    // ASSERT stops the test here, since without a logged-in user the sale below would only add
    // misleading failures.
    ASSERT_TRUE(core::ChecaSenha());
    ASSERT_EQ(core::principal().vUsuario, QStringLiteral("SUPORTE"));

    // Filled inside the payment dialog and compared after the sale, when that dialog is gone.
    QString vendedor, nomeVendedor, listaVendedores;
    // Checks inside these handlers use EXPECT: a gtest ASSERT contains a plain return, which does
    // not compile in a lambda that returns a value.
    ui.onModal([&](QDialog& pedido) {
        EXPECT_EQ(pedido.windowTitle(), QStringLiteral("Venda ao Cliente"));
        item(ui, pedido, "9788535902778", "2");
        item(ui, pedido, "9788508040110", "1");
        // Two different ISBNs give two rows, although three units are sold.
        EXPECT_EQ(DM->AuxPed.recordCount(), 2);

        // The payment: the counter's salesperson chosen for the consumer, shown by
        // name; 100,00 received for 83,90.
        ui.onModal([&](QDialog& fat) {
            EXPECT_EQ(fat.windowTitle(), u8("Finalização da Venda"));
            auto& combo = drv::child<QComboBox>(fat, QStringLiteral("EdtVendedor"));
            vendedor = combo.currentText();
            nomeVendedor = drv::text(fat, QStringLiteral("LblNomeVendedor"));
            // Flattens the list to "code=name;" per row, so a single comparison covers content and
            // order. The blank first row gives "=;".
            for (int i = 0; i < combo.count(); ++i)
                listaVendedores += combo.model()->index(i, 0).data().toString() + QLatin1Char('=')
                                   + combo.model()->index(i, 1).data().toString() + QLatin1Char(';');
            EXPECT_FALSE(static_cast<QTableView*>(combo.view())->isColumnHidden(1));
            // The total is 2 x 35,50 + 12,90 = 83,90, so 100 leaves 16,10 of change.
            drv::setText(fat, QStringLiteral("VlReais"), QStringLiteral("100"));
            drv::click(fat, QStringLiteral("BtnOK"));
            return -1;
        });
        ui.onModal([](QDialog& rec) {
            EXPECT_EQ(rec.windowTitle(), QStringLiteral("Recebimento do Pedido"));
            drv::click(rec, QStringLiteral("BtnOK"));
            return -1;
        });
        ui.onModal([](QDialog& pergunta) {
            EXPECT_EQ(drv::text(pergunta, QStringLiteral("BtnOK")), u8("Só &Gravar"));
            drv::click(pergunta, QStringLiteral("BtnOK"));
            return -1;
        });
        // This click sets off payment, receipt and the final question in turn, so their three
        // handlers are queued above in that order.
        drv::click(pedido, QStringLiteral("BtnX"));
        EXPECT_FALSE(pedido.isVisible());
        return -1;
    });
    // Opens the order dialog by its menu command; the handler queued above drives it before this
    // call returns.
    core::Pedido(QStringLiteral("MnuVCli"));
    for (const auto& t : core::telasPendentes())
        ADD_FAILURE() << "tela pendente " << t.preset.tela.toStdString() << " de " << t.comando.toStdString();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(ui.pending().isEmpty()) << ui.pending().join(u'|').toStdString();

    EXPECT_EQ(vendedor, QStringLiteral("BALCAO"));
    EXPECT_EQ(nomeVendedor, u8("BALCÃO"));
    EXPECT_EQ(listaVendedores, u8("=;BALCAO=BALCÃO;"));

    // The sale, its items, the stock it took, the cash it kept (83,90 of the 100,00
    // received) and the receipt of the payment.
    const auto linhas = [this](const char* sql) {
        QStringList r;
        db::Query q(&conn());
        q.setSql(QString::fromLatin1(sql));
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList campos;
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << q.field(i).asString();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    };
    // Exactly one order must exist; ASSERT guards the scalar read of NPED that follows.
    ASSERT_EQ(linhas("SELECT OP, CLIFORN, TIPO, FILIAL, VENDEDOR, USUARIO, FPG, PARC, CAIXA, VLPED FROM CTR"),
              QStringList{QStringLiteral("2|000001|C|001|BALCAO|SUPORTE|R$|1|01|83,9")});
    // The order number is read back, not fixed, and then prefixes the expected rows, tying items,
    // cash and receipt to this order.
    const QString nped = conn().scalar(QStringLiteral("SELECT NPED FROM CTR")).toString();
    // VLVENDA is the line total: 2 x 35,5 = 71 and 1 x 12,9 = 12,9.
    EXPECT_EQ(linhas("SELECT NPED, NBOOK, QTDE, PRUNIT, VLVENDA FROM MOVCLI ORDER BY NBOOK"),
              (QStringList{nped + QStringLiteral("|000001|2|35,5|71"), nped + QStringLiteral("|000002|1|12,9|12,9")}));
    // 10 - 2 = 8 and 10 - 1 = 9.
    EXPECT_EQ(linhas("SELECT NBOOK, DISP FROM ESTOQUE WHERE FILIAL = '001' ORDER BY NBOOK"),
              (QStringList{QStringLiteral("000001|8"), QStringLiteral("000002|9")}));
    // The order leaves one C and one D row, both for 83,9 and not the 100 handed over; ORDER BY DC
    // keeps their sequence fixed.
    EXPECT_EQ(linhas("SELECT NPED, DC, FPG, VALOR, CAIXA, CLIFORN FROM CAIXA ORDER BY DC"),
              (QStringList{nped + QStringLiteral("|C|R$|83,9|01|000001"), nped + QStringLiteral("|D|R$|83,9|01|000001")}));
    // VLVENCTO and VLPGTO are equal because the whole amount was paid at the counter.
    EXPECT_EQ(linhas("SELECT NPED, DC, FPG, VLVENCTO, VLPGTO, CAIXA, VENDEDOR FROM MOVFIN"),
              QStringList{nped + QStringLiteral("|C|R$|83,9|83,9|01|BALCAO")});
}

NVX_INSTANTIATE_DB_TEST(PrimeiraVendaTest);

} // namespace
