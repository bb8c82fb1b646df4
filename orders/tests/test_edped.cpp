/*
 * Drives the order list screen through its widgets, in four modes and in the web shop's list, and
 * checks what it shows, filters and opens. The mode comes from the shared state in contexto(),
 * which is filled before the screen is built; the web shop's list differs from the quotes only by
 * the window caption. Orders are inserted straight into the test database, clicks and double
 * clicks are replayed, and the screen's own query and the context are read back. Dialogs are
 * answered by handlers that must be queued on the ScopedUi before the action that opens them.
 */
#include "core/forms/telapendente.h"
#include "sales/registrovendas.h"
#include "core/principal/comandos.h"
#include "core/principal/comandosoperacao.h"
#include "core/sistema/principal.h"
#include "orders/tests/fixturepedidos.h"
#include "orders/tfrmedped.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QDialog>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::core::contexto;
using nvx::orders::TFrmEdPed;
namespace drv = nvx::testing;

namespace {

class EdPedTest : public nvx::testing::PedidosTest {
protected:
    // Op and vTipoCF go into the shared context before the constructor runs, and the caption is
    // set before show(), since the caption alone turns the quote list into the web shop's. The
    // caller owns the screen returned.
    std::unique_ptr<TFrmEdPed> abre(const char* op, const char* tipoCF, const char* caption = nullptr)
    {
        contexto().Op = QString::fromUtf8(op);
        contexto().vTipoCF = QString::fromLatin1(tipoCF);
        auto f = std::make_unique<TFrmEdPed>();
        if (caption)
            f->setWindowTitle(QString::fromUtf8(caption));
        f->show();
        return f;
    }

    // Gives the buttons in the order written here, not by their place on the screen. QStringList
    // compares in order, so the expected lists must follow the same order. isHidden() asks about
    // the button's own state, so a parent that is not on screen does not change the answer.
    static QStringList visiveis(TFrmEdPed& f)
    {
        QStringList r;
        for (const char* b : {"BtnIncluir", "BtnAlterar", "BtnExcluir", "BtnVisualizar", "BtnCopiar", "BtnPedido",
                              "BtnVenda", "BtnPagto", "BtnImportar", "BtnSair"})
            if (!drv::child<QWidget>(f, QString::fromLatin1(b)).isHidden())
                r << QString::fromLatin1(b);
        return r;
    }
};

// The buttons, caption and help context of every mode, with and without the right
// VCLI.
TEST_P(EdPedTest, ButtonsCaptionAndHelpPerModeAndRight)
{
    nvx::testing::ScopedUi ui;
    struct Caso {
        const char* op;
        const char* tipoCF;
        const char* caption;
        bool vcli;
        const char* titulo;
        int ajuda;
        QStringList botoes;
    };
    const QStringList base{"BtnIncluir", "BtnAlterar", "BtnExcluir", "BtnVisualizar", "BtnCopiar"};
    // Without the right, quotes lose BtnPedido and BtnPagto and reservations lose BtnVenda;
    // supplier and branch orders are tried only with it. The web shop's row has the same Op and
    // vTipoCF as the first row, and its caption is enough to cut the buttons to three.
    const Caso casos[] = {
        {"Orçamento", "CL", nullptr, true, "Orçamentos ao Cliente", 1060,
         base + QStringList{"BtnPedido", "BtnPagto", "BtnImportar", "BtnSair"}},
        {"Orçamento", "CL", nullptr, false, "Orçamentos ao Cliente", 1060, base + QStringList{"BtnImportar", "BtnSair"}},
        {"Orçamento", "CL", "Site - Orçamentos/Pedidos", true, "Site - Orçamentos/Pedidos", 1060,
         {"BtnCopiar", "BtnPedido", "BtnSair"}},
        {"Reserva", "CL", nullptr, true, "Cadastro de Reservas", 1051, base + QStringList{"BtnVenda", "BtnSair"}},
        {"Reserva", "CL", nullptr, false, "Cadastro de Reservas", 1051, base + QStringList{"BtnSair"}},
        {"Pedido", "FF", nullptr, true, "Pedidos ao Fornecedor", 2072, base + QStringList{"BtnSair"}},
        {"Ped Filial", "FI", nullptr, true, "Pedidos a Filial", 1051, base + QStringList{"BtnSair"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + (c.caption ? " site" : "") + (c.vcli ? " VCLI" : ""));
        // The user row of the case before goes first, so that its right cannot decide this case.
        exec(QStringLiteral("DELETE FROM US"));
        usuario(c.vcli);
        auto f = abre(c.op, c.tipoCF, c.caption);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(f->property("HelpContext").toInt(), c.ajuda);
        EXPECT_EQ(visiveis(*f), c.botoes);
        const bool site = c.caption != nullptr;
        EXPECT_EQ(drv::child<QWidget>(*f, QStringLiteral("EdtSite")).isHidden(), !site);
        // The second letter tells customers from the rest: CL gives L, while FF and FI give F and
        // I. Branch orders are therefore expected to lose the salesperson box and column 8 just as
        // supplier orders do.
        const bool fornecedor = c.tipoCF[1] != 'L';
        EXPECT_EQ(drv::child<QWidget>(*f, QStringLiteral("DBVendedor")).isHidden(), fornecedor);
        const auto& grade = drv::child<QTableView>(*f, QStringLiteral("GrdManutencao"));
        EXPECT_EQ(grade.isColumnHidden(8), fornecedor);
        // The web shop's list runs under the same Op as the quotes, so it keeps this column too.
        EXPECT_EQ(grade.isColumnHidden(6), QString::fromUtf8(c.op) != QStringLiteral("Orçamento")); // "PG"
        EXPECT_EQ(grade.isColumnHidden(1), !site);
    }
}

// A user who is a salesperson sees his own quotes at once; "&Limpar" takes the
// restriction away (and closes the list); the salesperson is compared by code.
TEST_P(EdPedTest, SalespersonFilterAtOpeningAndClear)
{
    nvx::testing::ScopedUi ui;
    usuario(true);
    // JOSE and MARIA are codes. The name stored for MARIA is OUTRA PESSOA, so a comparison by name
    // would not find her.
    exec(QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) VALUES ('JOSE', 'JOSE DA SILVA'), ('MARIA', 'OUTRA PESSOA')"));
    // Today by the server's clock, so that the orders fall in the period the screen opens with; no
    // date is typed in this test.
    const QDate hoje = nvx::core::agoraServidor().date();
    for (const auto& [n, vend] : {std::pair{1, "MARIA"}, std::pair{2, "JOSE"}, std::pair{3, "MARIA"}})
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, FILIAL, DTPED, VENDEDOR, CLIFORN) VALUES (?, 'O', '001', ?, ?, 'C1')"),
             {n, QDateTime(hoje, QTime(8, 0)), QString::fromLatin1(vend)});
    auto f = abre("Orçamento", "CL");
    EXPECT_EQ(drv::child<QComboBox>(*f, QStringLiteral("DBVendedor")).currentData().toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(nvx::core::DM->AxLkp[QStringLiteral("VENDEDOR")].asString(), QStringLiteral("MARIA"));
    // The list is open before any click on BtnFiltrar and holds orders 1 and 3, but not order 2 of
    // JOSE.
    ASSERT_TRUE(f->Pedidos().active());
    EXPECT_EQ(f->Pedidos().recordCount(), 2);
    drv::setText(*f, QStringLiteral("EdtNome"), QStringLiteral("X"));
    drv::click(*f, QStringLiteral("BtnLimpar"));
    EXPECT_FALSE(f->Pedidos().active());
    EXPECT_EQ(drv::text(*f, QStringLiteral("EdtNome")), QString());
    // Entry 0 stands for no salesperson, which is why the next filter finds all three orders.
    EXPECT_EQ(drv::child<QComboBox>(*f, QStringLiteral("DBVendedor")).currentIndex(), 0);
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(f->Pedidos().recordCount(), 3);
    // In the web shop's list the salesperson is not preset.
    auto s = abre("Orçamento", "CL", "Site - Orçamentos/Pedidos");
    EXPECT_EQ(drv::child<QComboBox>(*s, QStringLiteral("DBVendedor")).currentIndex(), 0);
}

// The double click: a quote with a status opens the result, an open quote and any
// reservation row the change (still the placeholder), the web shop's list the result
// for any row; closing the list resets the last order number.
TEST_P(EdPedTest, DoubleClickPerMode)
{
    nvx::testing::ScopedUi ui;
    usuario(true);
    const QDate hoje = nvx::core::agoraServidor().date();
    struct H {
        int n;
        const char* op;
        const char* env;
        int nsite;
    };
    // Order 1 is an open quote, 2 a quote with status P, 3 a reservation with status E and 4 an
    // open quote with a web-shop number. Orders 1 and 4 show that the same empty status leads to
    // different screens, depending on the list.
    for (const H& h : {H{1, "O", "", 0}, H{2, "O", "P", 0}, H{3, "R", "E", 0}, H{4, "O", "", 9}})
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, FILIAL, DTPED, CLIFORN, NSITE) VALUES (?, ?, ?, '001', ?, 'C1', ?)"),
             {h.n, QString::fromLatin1(h.op), QString::fromLatin1(h.env), QDateTime(hoje, QTime(8, 0)), h.nsite});
    struct Caso {
        const char* op;
        const char* caption;
        int nped;
        const char* abre; // the screen opened, or nothing after the refusal
    };
    dm_->AbreTabelasAuxiliares();
    nvx::sales::registraTelas();
    // The reservation carries a status, so its double click is expected to open nothing and to
    // show the refusal.
    for (const Caso& c : {Caso{"Orçamento", nullptr, 2, "FrmAtOrc"}, Caso{"Orçamento", nullptr, 1, "FrmPed"},
                          Caso{"Reserva", nullptr, 3, ""},
                          Caso{"Orçamento", "Site - Orçamentos/Pedidos", 4, "FrmAtOrc"}}) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.nped));
        auto f = abre(c.op, "CL", c.caption);
        drv::setText(*f, QStringLiteral("EdtPesquisa"), QString::number(c.nped));
        drv::click(*f, QStringLiteral("BtnFiltrar"));
        // The order number leaves a single row, so row 0 below is sure to be the order of the
        // case.
        ASSERT_EQ(f->Pedidos().recordCount(), 1);
        QString aberta;
        // The handler has to be in place before the double click, because the dialog runs while
        // the signal is being emitted. Where no dialog is expected, the old messages are cleared
        // instead, so that lastText() can only come from this click.
        if (*c.abre)
            ui.onModal([&aberta](QDialog& d) {
                aberta = d.objectName();
                return 2;
            });
        else
            ui.clearMessages();
        auto& grade = drv::child<QTableView>(*f, QStringLiteral("GrdManutencao"));
        Q_EMIT grade.doubleClicked(grade.model()->index(0, 0));
        EXPECT_EQ(aberta, QString::fromLatin1(c.abre));
        if (!*c.abre)
            EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Pedidos com status não podem ser alterados.")));
        if (aberta == QLatin1String("FrmAtOrc")) {
            EXPECT_EQ(contexto().vNPED, c.nped);
        }
        f->close();
        EXPECT_EQ(contexto().vNPED, 0);
    }
}

// The main window's entries open this screen, registered by the program itself, in
// the mode of the entry; the product search's new order runs Incluir first.
TEST_P(EdPedTest, MainWindowEntriesOpenTheList)
{
    nvx::testing::ScopedUi ui;
    usuario(true);
    nvx::core::registraComandosOperacao();
    struct Caso {
        const char* comando;
        const char* titulo;
    };
    for (const Caso& c : {Caso{"BtnOrc", "Orçamentos ao Cliente"}, Caso{"aReserva_Cad", "Cadastro de Reservas"},
                          Caso{"MnuOrcSite", "Site - Orçamentos/Pedidos"}, Caso{"MnuCadPed", "Pedidos ao Fornecedor"},
                          Caso{"MnuCadPedFil", "Pedidos a Filial"}}) {
        SCOPED_TRACE(c.comando);
        // Declared anew for each command, so an entry that opens nothing leaves it empty and fails
        // the title check.
        QString titulo;
        ui.onModal([&titulo](QDialog& d) {
            titulo = d.windowTitle();
            EXPECT_EQ(d.objectName(), QStringLiteral("FrmEdPed"));
            return 2;
        });
        nvx::core::executaComando(QString::fromLatin1(c.comando));
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
    }
    // The product search's new order opens the order screen on a reservation first.
    dm_->AbreTabelasAuxiliares();
    nvx::sales::registraTelas();
    // The handlers are used in the order they are queued: first for the order screen opened by
    // Incluir(), then for the list itself.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmPed"));
        EXPECT_EQ(nvx::core::DM->AuxCtr[QStringLiteral("OP")].asString(), QStringLiteral("R"));
        return 2;
    });
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmEdPed"));
        return 2;
    });
    // The mode has to go through the context, since the call to abreTela names only the screen and
    // the method to run.
    contexto().Op = QStringLiteral("Reserva");
    nvx::core::abreTela({QStringLiteral("TFrmEdPed"), {{QString(), QStringLiteral("Incluir()"), true}}},
                        QStringLiteral("teste"));
    // Takes the registered commands out again, so that they do not reach tests that run later in
    // the same process.
    nvx::core::limpaComandos();
}

NVX_INSTANTIATE_DB_TEST(EdPedTest);

} // namespace
