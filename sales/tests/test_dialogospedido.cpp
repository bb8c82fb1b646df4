// The small order dialogs offscreen: the export place, the invoice complement and its
// weights, and the delivery-address and salesperson dialogs reached from the order
// screen. Both engines.
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/tfrmcompl.h"
#include "sales/tfrmnfexp.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class DialogosTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial, nfe, estado) values ('001', ?, 'SP')"), {true});
        exec(QStringLiteral("insert into tabicms (codigo, nome) values ('SP','SAO PAULO'), ('RJ','RIO DE JANEIRO')"));
        exec(QStringLiteral("insert into transp (codigo, nome) values ('T0001','RAPIDO SUL')"));
        dm_->Empr.close();
        dm_->Empr.open();
        dm_->TRANSP.close();
        dm_->TRANSP.open();
    }
    // The row `linha` of the grid clicked, then the button.
    static void escolheLinha(QDialog& d, int linha, const char* botao)
    {
        auto& g = drv::child<QTableView>(d, QStringLiteral("Grid"));
        Q_EMIT g.clicked(g.model()->index(linha, 0));
        drv::click(d, QString::fromLatin1(botao));
    }
};

TEST_P(DialogosTest, LocalDeEmbarqueExigeOsDoisCampos)
{
    sales::TFrmNFExp f;
    ScopedUi ui;
    f.DBUF->setCurrentText(QStringLiteral("RJ"));
    EXPECT_EQ(f.LblEstado->text(), QStringLiteral("RIO DE JANEIRO"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Os 2 campos devem ser preenchidos para continuar")});
    EXPECT_NE(f.modalResult(), ui::mrOk);
    drv::setText(f, QStringLiteral("EdtLocal"), QStringLiteral("porto de santos"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_EQ(f.UFEmb, QStringLiteral("RJ"));
    EXPECT_EQ(f.LocEmb, QStringLiteral("PORTO DE SANTOS"));
}

TEST_P(DialogosTest, ComplementoPedeTransportadoraSoComPeso)
{
    struct Peso {
        const char* texto;
        bool numero;
        double valor;
    };
    for (const Peso& p : {Peso{"12,5", true, 12.5}, Peso{"1.234,5", true, 1234.5}, Peso{"12.5", true, 12.5},
                          Peso{"12a", false, 0}}) {
        SCOPED_TRACE(p.texto);
        double v = 0;
        EXPECT_EQ(sales::TFrmCompl::LePeso(QString::fromLatin1(p.texto), &v), p.numero);
        if (p.numero) {
            EXPECT_DOUBLE_EQ(v, p.valor);
        }
    }
    ScopedUi ui;
    {
        sales::TFrmCompl f;
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(f.modalResult(), ui::mrOk);
    }
    sales::TFrmCompl f;
    drv::setText(f, QStringLiteral("Peso"), QStringLiteral("12,5"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Selecione a transportadora!")});
    f.Transp.box->setCurrentText(QStringLiteral("T0001"));
    EXPECT_EQ(f.Transp.nome->text(), QStringLiteral("RAPIDO SUL"));
    drv::setText(f, QStringLiteral("Peso"), QStringLiteral("12 kg"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Digite apenas números neste campo"));
    EXPECT_NE(f.modalResult(), ui::mrOk);
    drv::setText(f, QStringLiteral("Peso"), QStringLiteral("12,5"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

TEST_P(DialogosTest, EnderecoEVendedorEscolhidosNaTelaDoPedido)
{
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001','C','ANA')"));
    exec(QStringLiteral("insert into entrega (codigo, tipo, ende, nume, cide, ufe) values"
                        " ('300001','C','RUA A','1','SANTOS','SP'), ('300001','C','RUA B','2','CAMPINAS','SP')"));
    exec(QStringLiteral("insert into vendedor (codigo, nome, ativo, filial) values ('ANA','ANA',?,'001'), ('BIA','BIA',?,'001')"),
         {true, true});
    dm_->Vendedor.close();
    dm_->Vendedor.open();
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    sales::TFrmPed f;
    f.vCF = QStringLiteral("300001");
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o Endereço de Entrega"));
        escolheLinha(d, 1, "BtnEntrega");
        return -1;
    });
    EXPECT_TRUE(f.SelEntrega());
    EXPECT_EQ(f.LblEntrega->text(), QStringLiteral("RUA B 2   CAMPINAS SP"));
    // "Usar End Cadastro": no delivery address.
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnCadastro"));
        return -1;
    });
    EXPECT_FALSE(f.SelEntrega());

    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o Vendedor"));
        escolheLinha(d, 1, "BtnOK");
        return -1;
    });
    EXPECT_TRUE(f.SelVendedor());
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("VENDEDOR")].asString(), QStringLiteral("BIA"));
    EXPECT_EQ(f.LblVendedor->text(), QStringLiteral("BIA"));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
}

NVX_INSTANTIATE_DB_TEST(DialogosTest);

} // namespace
