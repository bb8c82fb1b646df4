// New, alter, view and copy on the order list, offscreen on both engines through the
// real order screen: the refusals, the stored order loaded for alteration, the locked
// view of a quote, a copy whose party is chosen anew, and the list showing the order
// the screen recorded.
#include "core/sistema/tdm.h"
#include "orders/tests/fixtureciclo.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using nvx::core::contexto;
using nvx::core::DM;
namespace drv = nvx::testing;

namespace {

class VerbosPedidoTest : public nvx::testing::CicloTest {
protected:
    // What the order screen held when it ran.
    struct Tela {
        QString cliforn, op, npedRotulo;
        QStringList itens;
        std::map<QString, bool> habilitado;
        bool memoSomenteLeitura = false;
    };
    // The next order screen: its state read, then left (or, with `grava`, as if it
    // recorded order `grava`).
    void naTela(Tela& t, int grava = 0)
    {
        ui_.onModal([&t, grava](QDialog& d) {
            t.cliforn = DM->AuxCtr[QStringLiteral("CLIFORN")].asString();
            t.op = DM->AuxCtr[QStringLiteral("OP")].asString();
            t.npedRotulo = drv::child<QLabel>(d, QStringLiteral("LblNPed")).text();
            if (DM->AuxPed.active())
                for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
                    t.itens << DM->AuxPed[QStringLiteral("NBOOK")].asString() + QLatin1Char('x')
                                   + DM->AuxPed[QStringLiteral("QTDE")].asString();
            for (const char* n : {"EdtCod", "EdtTit", "BtnPesq", "BtnPesqtit", "BtnAlt", "BtnExcluir", "BtnDesc"})
                t.habilitado[QString::fromLatin1(n)] = drv::child<QWidget>(d, QString::fromLatin1(n)).isEnabled();
            t.memoSomenteLeitura = drv::child<QPlainTextEdit>(d, QStringLiteral("Memo1")).isReadOnly();
            if (grava)
                contexto().vNPED = grava;
            return 2;
        });
    }
};

TEST_P(VerbosPedidoTest, AlterViewAndCopy)
{
    // Altered: header and items loaded, the number on the screen; afterwards the list
    // shows the order recorded alone.
    {
        auto f = lista("Orçamento", 100);
        Tela t;
        naTela(t, 100);
        drv::click(*f, QStringLiteral("BtnAlterar"));
        EXPECT_EQ(t.cliforn, QStringLiteral("CL0001"));
        EXPECT_EQ(t.op, QStringLiteral("O"));
        EXPECT_EQ(t.npedRotulo, QStringLiteral("100"));
        EXPECT_EQ(t.itens, (QStringList{"000001x2", "000002x3"}));
        EXPECT_TRUE(t.habilitado[QStringLiteral("EdtCod")]);
        EXPECT_EQ(f->EdtPesquisa->text(), QStringLiteral("100"));
        EXPECT_EQ(f->Pedidos().recordCount(), 1);
        EXPECT_EQ(contexto().vNPED, 0);
    }
    // Viewed: the same order on the locked screen.
    {
        auto f = lista("Orçamento", 100);
        Tela t;
        naTela(t);
        drv::click(*f, QStringLiteral("BtnVisualizar"));
        EXPECT_EQ(t.itens, (QStringList{"000001x2", "000002x3"}));
        for (const auto& [nome, ligado] : t.habilitado)
            EXPECT_FALSE(ligado) << nome.toStdString();
        EXPECT_TRUE(t.memoSomenteLeitura);
        EXPECT_EQ(contexto().vNPED, 0);
    }
    // Copied: the items of the order, no party; left without recording, the list's
    // number criterion is empty.
    {
        auto f = lista("Orçamento", 100);
        Tela t;
        naTela(t);
        drv::click(*f, QStringLiteral("BtnCopiar"));
        EXPECT_EQ(t.cliforn, QString());
        EXPECT_EQ(t.op, QStringLiteral("O"));
        EXPECT_EQ(t.itens, (QStringList{"000001x2", "000002x3"}));
        EXPECT_EQ(f->EdtPesquisa->text(), QString());
    }
    // A new order of the list's kind starts with no party and no items.
    {
        auto f = lista("Reserva", 0);
        Tela t;
        naTela(t);
        drv::click(*f, QStringLiteral("BtnIncluir"));
        EXPECT_EQ(t.op, QStringLiteral("R"));
        EXPECT_TRUE(t.itens.isEmpty());
    }
}

// The two refusals of alteration, each a warning and no order screen.
TEST_P(VerbosPedidoTest, AlterRefusals)
{
    struct Caso {
        const char* prepara;
        const char* inicio;
    };
    for (const Caso& c : {Caso{"UPDATE CTRPED SET NSITE=77", "Orçamentos do site não podem ser alterados."},
                          Caso{"UPDATE CTRPED SET ENV='P'", "Pedidos com status não podem ser alterados."}}) {
        SCOPED_TRACE(c.prepara);
        novoOrcamento();
        exec(QString::fromLatin1(c.prepara));
        auto f = lista("Orçamento", 100);
        ui_.clearMessages();
        f->Alterar();
        EXPECT_TRUE(ui_.lastText().startsWith(QString::fromUtf8(c.inicio))) << ui_.lastText().toStdString();
        EXPECT_EQ(ui_.messages().back().caption, QStringLiteral("Atenção!"));
    }
}

NVX_INSTANTIATE_DB_TEST(VerbosPedidoTest);

} // namespace
