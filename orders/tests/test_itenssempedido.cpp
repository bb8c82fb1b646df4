// The to-order list turned into supplier and branch orders, offscreen: the screen
// opened by name as the main window's commands open it, the rows marked on screen and
// handed to the real order screen, which the test saves; manual rows, deletions and
// the outside supplier's stock. Both engines.
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "orders/itenssempedido.h"
#include "orders/registroitenssempedido.h"
#include "orders/tfrmaxped.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/telapedidotest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::orders::TFrmAxPed;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class ItensSemPedidoTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        orders::registraItensSemPedido();
        core::principal().vFilial = QStringLiteral("001");
        exec("insert into empresa (filial, nfe, estado) values ('001', ?, 'SP')", {true});
        exec("insert into cliforn (codigo, tipo, nome, shortn, descn, fatmin, estado) values "
             "('ED0001','F','EDITORA UM','EDUM',15,500,'SP'), ('ED0002','F','EDITORA DOIS','EDDOIS',0,0,'SP'), "
             "('001','X','MATRIZ','MAT',0,0,'SP'), ('002','X','FILIAL CENTRO','CEN',0,0,'SP')");
        exec("insert into moedas (codigo, nome, valor) values ('D', 'DOLAR', 5)");
        // 000010: R$, no discount of its own, supplier ED0001 (15 %); 000020: its own 10 %;
        // 000030: dollars; 000040: list price 0.
        produto("000010", "9788535902778", "R$", 100, 100, 0, "ED0001");
        produto("000020", "9788535902779", "R$", 50, 50, 10, "ED0002");
        produto("000030", "0123456789", "D", 20, 22, 0, "ED0002");
        produto("000040", "9788535900000", "R$", 0, 0, 0, "ED0002");
        reabre({&dm_->Empr, &dm_->Filial, &dm_->Moedas});
    }
    void produto(const char* nbook, const char* isbn, const char* moeda, double list, double sellpr, double disc,
                 const char* supplier)
    {
        exec("insert into livros (nbook, isbn1, author, title, moeda, list, sellpr, disc, supplier, publisher, tpprod, di) "
             "values (?,?,'AUTOR',?,?,?,?,?,?,?,'L','D')",
             {QString::fromLatin1(nbook), QString::fromLatin1(isbn), QString(QStringLiteral("LIVRO ") + QString::fromLatin1(nbook)),
              QString::fromLatin1(moeda), list, sellpr, disc, QString::fromLatin1(supplier), QString::fromLatin1(supplier)});
    }
    int linha(const char* nbook, int qtde, const char* filial = "001", double prlista = 100, int priori = 0)
    {
        exec("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di, filial, filorigem, "
             "shortn, priori) values (0,?,?,0,?,?,0,?,'D',?,'001','EDUM',?)",
             {QString::fromLatin1(nbook), qtde, prlista, prlista, prlista * qtde, QString::fromLatin1(filial), priori});
        return conta("select max(nreg) from pedfor");
    }
    // Opens the screen by name in mode `op`, runs `passos` on it while it is shown.
    void abre(const char* op, const std::function<void(TFrmAxPed&)>& passos)
    {
        ui_.onModal([&](QDialog& d) {
            passos(dynamic_cast<TFrmAxPed&>(d));
            return int(ui::mrCancel);
        });
        core::abreTela({QStringLiteral("TFrmAxPed"), {{QString(), QStringLiteral("vOP"), QString::fromLatin1(op)}}},
                       QStringLiteral("MnuItPendClick"));
    }
    // The order screen's next run: the buffers as it got them, then saved or left.
    void naTelaDoPedido(bool grava)
    {
        ui_.onModal([this, grava](QDialog& d) {
            itens_.clear();
            for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
                itens_.push_back({DM->AuxPed[QStringLiteral("NBOOK")].asString(), DM->AuxPed[QStringLiteral("ST")].asString(),
                                  DM->AuxPed[QStringLiteral("QTDE")].asInteger(), DM->AuxPed[QStringLiteral("PRLISTA")].asFloat(),
                                  DM->AuxPed[QStringLiteral("PRUNIT")].asFloat(), DM->AuxPed[QStringLiteral("DESCONTO")].asFloat(),
                                  DM->AuxPed[QStringLiteral("FILIAL")].asString()});
            gravarHabilitado_ = sales::TelaPedidoAberta()->gravarHabilitado();
            if (grava) {
                EXPECT_TRUE(sales::TelaPedidoAberta()->BtnGravarClick()) << ui_.texts().join('|').toStdString();
            }
            (void)d;
            return int(ui::mrCancel);
        });
    }
    static void marca(TFrmAxPed& f, const char* nbook, const char* filial = nullptr)
    {
        db::MemDataSet& l = f.Lista->Lista;
        for (l.first(); !l.eof(); l.next())
            if (l[QStringLiteral("nbook")].asString() == QLatin1String(nbook)
                && (!filial || l[QStringLiteral("filial")].asString() == QLatin1String(filial))) {
                f.Lista->alterna();
                return;
            }
        ADD_FAILURE() << "sem a linha " << nbook;
    }
    struct Item {
        QString nbook, st;
        int qtde;
        double prlista, prunit, desconto;
        QString filial;
    };
    ScopedUi ui_;
    std::vector<Item> itens_;
    bool gravarHabilitado_ = false;
};

// The prices of a row going into each kind of order, the zero list price included.
TEST_P(ItensSemPedidoTest, PricesOfTheOrderItemByModeAndCurrency)
{
    struct Caso {
        const char* nome;
        const char* modo;
        bool reais;
        double prlistaLinha, list, sellpr, disc, descn, cotacao;
        double prlista, prunit, desconto;
    };
    const Caso casos[] = {
        {"supplier discount in P", "P", true, 100, 100, 100, 0, 15, 1, 100, 85, 15},
        {"supplier discount in X", "X", true, 100, 100, 100, 0, 15, 1, 100, 100, 0},
        {"own discount first", "P", true, 50, 50, 50, 10, 15, 1, 50, 45, 10},
        {"foreign currency", "P", false, 110, 20, 22, 0, 0, 5, 110, 100, 100.0 * 10 / 110},
        {"zero list price", "P", true, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const orders::PrecoItem p = orders::PrecoItemPedido(QString::fromLatin1(c.modo), c.reais, c.prlistaLinha, c.list,
                                                            c.sellpr, c.disc, c.descn, c.cotacao);
        EXPECT_DOUBLE_EQ(p.prlista, c.prlista);
        EXPECT_DOUBLE_EQ(p.prunit, c.prunit);
        EXPECT_NEAR(p.desconto, c.desconto, 1e-9);
    }
}

// Marked rows go to the order screen as new items taking their rows over; a saved
// supplier order numbers those rows, the list reloads without them and the party is cleared.
TEST_P(ItensSemPedidoTest, MarkedRowsBecomeASupplierOrder)
{
    linha("000010", 2);
    linha("000010", 3, "002"); // the same product for another branch stays a separate item
    linha("000020", 1);
    exec("insert into estoque (nbook, filial, disp, dp, reserva) values ('000010','002',4,1,2), ('000010','003',1,0,0)");
    abre("P", [&](TFrmAxPed& f) {
        db::MemDataSet& l = f.Lista->Lista;
        ASSERT_EQ(l.recordCount(), 3);
        l.first();
        EXPECT_EQ(l[QStringLiteral("fornec")].asString(), QStringLiteral("EDUM"));
        EXPECT_EQ(l[QStringLiteral("estfil")].asInteger(), 4);
        // Nothing marked: nothing happens, nothing is said.
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_TRUE(ui_.texts().empty());
        marca(f, "000010", "001");
        marca(f, "000010", "002");
        EXPECT_EQ(f.Lista->qtde(), 5);
        EXPECT_EQ(f.Lista->Qtde->text(), QStringLiteral("5"));
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione o fornecedor antes de continuar"));
        drv::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
        EXPECT_EQ(f.LblForn->text(), QStringLiteral("EDITORA UM"));
        EXPECT_EQ(f.LblFatMin->text(), QStringLiteral("Fat Mínimo: 500,00"));
        naTelaDoPedido(true);
        drv::click(f, QStringLiteral("BtnPed"));
        ASSERT_EQ(itens_.size(), 2u);
        EXPECT_TRUE(gravarHabilitado_);
        for (const Item& i : itens_) {
            EXPECT_EQ(i.st, QStringLiteral("I"));
            EXPECT_DOUBLE_EQ(i.prunit, 85);
            EXPECT_DOUBLE_EQ(i.desconto, 15);
        }
        EXPECT_EQ(itens_[0].filial + itens_[1].filial, QStringLiteral("001002"));
        EXPECT_EQ(l.recordCount(), 1);
        EXPECT_EQ(f.Lista->qtde(), 0);
        EXPECT_TRUE(f.EdtForn->text().isEmpty());
        EXPECT_TRUE(f.LblForn->text().isEmpty());
    });
    const int nped = conta("select max(nped) from ctrped where op = 'P' and cliforn = 'ED0001'");
    EXPECT_GT(nped, 0);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = ? and prunit = 85", {nped}), 2);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0"), 1);
    EXPECT_EQ(core::contexto().vNPED, 0);
}

NVX_INSTANTIATE_DB_TEST(ItensSemPedidoTest);

} // namespace
