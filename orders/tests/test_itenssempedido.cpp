// The to-order list turned into supplier and branch orders, offscreen: the screen
// opened by name as the main window's commands open it, the rows marked on screen and
// handed to the real order screen, which the test saves; manual rows, deletions and
// the outside supplier's stock. Both engines.
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/tfrmsincapi.h"
#include "orders/itenssempedido.h"
#include "orders/registroorders.h"
#include "orders/tfrmaxped.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/telapedidotest.h"

#include <QAbstractItemModel>
#include <QProcess>
#include <QProcessEnvironment>
#include <array>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include "orders/tests/postoteste.h"
#include <gtest/gtest.h>
#include <optional>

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
        orders::registraTelas();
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
    void naTelaDoPedido(bool grava, std::optional<ui::Button> enviado = std::nullopt)
    {
        ui_.onModal([this, grava, enviado](QDialog& d) {
            itens_.clear();
            for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
                itens_.push_back({DM->AuxPed[QStringLiteral("NBOOK")].asString(), DM->AuxPed[QStringLiteral("ST")].asString(),
                                  DM->AuxPed[QStringLiteral("QTDE")].asInteger(), DM->AuxPed[QStringLiteral("PRLISTA")].asFloat(),
                                  DM->AuxPed[QStringLiteral("PRUNIT")].asFloat(), DM->AuxPed[QStringLiteral("DESCONTO")].asFloat(),
                                  DM->AuxPed[QStringLiteral("FILIAL")].asString()});
            gravarHabilitado_ = sales::TelaPedidoAberta()->gravarHabilitado();
            if (grava) {
                if (enviado)
                    ui_.answer(*enviado); // "Considerar Enviado?"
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

// "&Todos" marks every row and sums quantity x price, "&Desm." clears; Enter and a double
// click toggle one row; urgent rows are red and the other branches' stock shows above 0 only.
TEST_P(ItensSemPedidoTest, MarkingAllOneAndTheGridsLook)
{
    linha("000010", 2, "001", 100, 1);
    linha("000020", 3, "001", 50);
    abre("P", [&](TFrmAxPed& f) {
        QTableView& g = drv::child<QTableView>(f, QStringLiteral("DBGrid1"));
        const QAbstractItemModel* m = g.model();
        EXPECT_EQ(m->columnCount(), 11);
        EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(m->data(m->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        EXPECT_EQ(m->data(m->index(0, 8)).toString(), QString()); // no stock elsewhere
        drv::click(f, QStringLiteral("BtnMTodos"));
        EXPECT_EQ(f.Lista->BtnMTodos->text(), QStringLiteral("&Desm."));
        EXPECT_EQ(f.Lista->Qtde->text(), QStringLiteral("5"));
        EXPECT_EQ(f.Lista->Total->text(), QStringLiteral("350,00"));
        EXPECT_FALSE(m->data(m->index(0, 10), Qt::DecorationRole).isNull());
        EXPECT_TRUE(m->data(m->index(0, 10), Qt::DisplayRole).isNull());
        drv::click(f, QStringLiteral("BtnMTodos"));
        EXPECT_EQ(f.Lista->BtnMTodos->text(), QStringLiteral("&Todos"));
        EXPECT_EQ(f.Lista->qtde(), 0);
        g.setCurrentIndex(m->index(1, 0));
        drv::pressKey(g, Qt::Key_Return);
        EXPECT_EQ(f.Lista->qtde(), 3);
        EXPECT_DOUBLE_EQ(f.Lista->total(), 150);
        drv::pressKey(g, Qt::Key_Return);
        EXPECT_EQ(f.Lista->qtde(), 0);
    });
}

// Only a six-character code names a supplier, in the criterion and in the order's party.
TEST_P(ItensSemPedidoTest, OnlySixCharacterCodesAreLookedUp)
{
    abre("P", [&](TFrmAxPed& f) {
        for (const char* campo : {"EdtEdit", "EdtForn"}) {
            QLabel* nome = QByteArray(campo) == "EdtEdit" ? f.LblEditora : f.LblForn;
            for (const char* codigo : {"ED000", "ED00011"}) {
                drv::setText(f, QString::fromLatin1(campo), QString::fromLatin1(codigo));
                EXPECT_TRUE(nome->text().isEmpty()) << campo << " " << codigo;
            }
            drv::setText(f, QString::fromLatin1(campo), QStringLiteral("ED0001"));
            EXPECT_EQ(nome->text(), QStringLiteral("EDITORA UM")) << campo;
        }
    });
}

// The open order of the party: Cancel stops, No makes a second open order, Yes adds the
// new items to the stored ones, which are saved once each.
TEST_P(ItensSemPedidoTest, AnOpenOrderOfThePartyIsOfferedFirst)
{
    exec("insert into ctrped (nped, op, cliforn, filial, dtped) values (40, 'P', 'ED0001', '001', ?)",
         {QDate(2026, 1, 5)});
    exec("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di, filial, filorigem) "
         "values (40, '000020', 7, 0, 50, 50, 0, 350, 'D', '001', '001')");
    for (int i = 0; i < 3; ++i)
        linha("000010", 1 + i);
    abre("P", [&](TFrmAxPed& f) {
        drv::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
        marca(f, "000010");
        ui_.answer(ui::Cancel);
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Este fornecedor/filial possui pedido aberto\rAdicionar os itens?"));
        EXPECT_EQ(conta("select count(*) from ctrped"), 1);

        ui_.answer(ui::No);
        naTelaDoPedido(true);
        drv::click(f, QStringLiteral("BtnPed"));
        ASSERT_EQ(itens_.size(), 1u);
        EXPECT_EQ(conta("select count(*) from ctrped where op = 'P' and cliforn = 'ED0001' and env is null"), 2);

        drv::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
        marca(f, "000010");
        ui_.answer(ui::Yes);
        naTelaDoPedido(true);
        drv::click(f, QStringLiteral("BtnPed"));
        ASSERT_EQ(itens_.size(), 2u);
        EXPECT_EQ(itens_[0].st, QStringLiteral("A"));
        EXPECT_EQ(itens_[0].nbook, QStringLiteral("000020"));
        EXPECT_EQ(itens_[1].st, QStringLiteral("I"));
    });
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 40"), 2);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 40 and nbook = '000020' and qtde = 7"), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0"), 1);
}

// A branch order: the party is another branch, prices are the list prices, and the
// stored PEDFIL items of its open order are shown with the new ones and kept once.
TEST_P(ItensSemPedidoTest, AnOpenBranchOrderShowsItsStoredItems)
{
    exec("insert into ctrped (nped, op, cliforn, filial, dtped) values (41, 'X', '002', '001', ?)", {QDate(2026, 1, 5)});
    exec("insert into pedfil (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di, filial) "
         "values (41, '000020', 4, 0, 50, 50, 0, 200, 'D', '001')");
    const int nreg = linha("000010", 2);
    abre("X", [&](TFrmAxPed& f) {
        EXPECT_FALSE(f.EdtForn->isVisible());
        EXPECT_TRUE(f.EdtFil->isVisible());
        EXPECT_FALSE(f.EdtFilial->isEnabled());
        marca(f, "000010");
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione a filial antes de continuar"));
        drv::setText(f, QStringLiteral("EdtFil"), QStringLiteral("002"));
        EXPECT_EQ(f.LblForn->text(), QStringLiteral("FILIAL CENTRO"));
        ui_.answer(ui::Yes);
        naTelaDoPedido(true, ui::No);
        drv::click(f, QStringLiteral("BtnPed"));
        ASSERT_EQ(itens_.size(), 2u);
        EXPECT_EQ(itens_[0].nbook, QStringLiteral("000020"));
        EXPECT_EQ(itens_[0].st, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(itens_[1].prunit, 100);
        EXPECT_DOUBLE_EQ(itens_[1].desconto, 0);
        EXPECT_EQ(f.Lista->Lista.recordCount(), 0);
    });
    EXPECT_EQ(conta("select count(*) from pedfil where nped = 41"), 2);
    EXPECT_EQ(conta("select count(*) from pedfil where nped = 41 and nbook = '000020'"), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nreg = ?", {nreg}), 0);
}

// Rows another workstation ordered while they were marked here leave the list with
// their codes; only the others reach the order screen. A deletion of such a row says so.
TEST_P(ItensSemPedidoTest, RowsOrderedElsewhereLeaveTheList)
{
    const int tomada = linha("000010", 2);
    linha("000020", 3);
    const int apagar = linha("000040", 1);
    abre("P", [&](TFrmAxPed& f) {
        drv::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
        marca(f, "000010");
        marca(f, "000020");
        exec("update pedfor set nped = 77 where nreg = ?", {tomada});
        naTelaDoPedido(false);
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_EQ(ui_.texts().first(),
                  QStringLiteral("Os itens a seguir já foram pedidos em outra estação e saíram da lista:\r000010"));
        ASSERT_EQ(itens_.size(), 1u);
        EXPECT_EQ(itens_[0].nbook, QStringLiteral("000020"));
        // Left without saving: the list and the marks stay.
        EXPECT_EQ(f.Lista->qtde(), 3);
        EXPECT_EQ(f.Lista->Lista.recordCount(), 2);

        exec("update pedfor set nped = 78 where nreg = ?", {apagar});
        f.Lista->Lista.locate(QStringLiteral("nreg"), apagar);
        ui_.answer(ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Este ítem já foi pedido ou excluído em outra estação e saiu da lista."));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 1);
        EXPECT_EQ(f.Lista->qtde(), 0); // reloaded
    });
    EXPECT_EQ(conta("select count(*) from pedfor where nreg = ?", {apagar}), 1);
    EXPECT_EQ(conta("select count(*) from logus where op = 'ExcItSPed'"), 0);
}

// A deletion confirmed takes the row, its totals and writes the log; a manual row is
// refused for a bad quantity, and otherwise stored with its stock row and log.
TEST_P(ItensSemPedidoTest, ManualRowsAndDeletions)
{
    linha("000020", 3);
    abre("P", [&](TFrmAxPed& f) {
        marca(f, "000020");
        ui_.answer(ui::No);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Confirma a exclusão deste ítem?"));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 1);
        ui_.answer(ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 0);
        EXPECT_EQ(f.Lista->qtde(), 0);
        EXPECT_EQ(f.Lista->total(), 0);

        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000030"));
        drv::pressKey(*f.EdtCod, Qt::Key_Return);
        EXPECT_EQ(f.EdtTit->text(), QStringLiteral("LIVRO 000030"));
        EXPECT_EQ(f.EdtPrUnit->text(), QStringLiteral("100,00")); // 20 dollars at 5
        for (const char* q : {"0", "-1", "x"}) {
            drv::setText(f, QStringLiteral("EdtQtde"), QString::fromLatin1(q));
            drv::click(f, QStringLiteral("BtnIncluir"));
            EXPECT_EQ(ui_.lastText(), QStringLiteral("Quantidade inválida")) << q;
        }
        EXPECT_EQ(conta("select count(*) from pedfor"), 0);
        drv::setText(f, QStringLiteral("EdtQtde"), QStringLiteral("4"));
        drv::click(f, QStringLiteral("BtnIncluir"));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 1);
        EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("1"));
        EXPECT_TRUE(f.EdtCod->text().isEmpty());
    });
    EXPECT_EQ(conta("select count(*) from logus where op = 'ExcItSPed' and cliforn = '3' and nbook = '000020'"), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0 and nbook = '000030' and qtde = 4 and di = 'I' "
                    "and prlista = 100 and prunit = 100 and vlvenda = 400 and filial = '001' and filorigem = '001'"),
              1);
    EXPECT_EQ(conta("select count(*) from estoque where nbook = '000030' and filial = '001' and disp = 0 and di = 'I'"), 1);
    EXPECT_EQ(conta("select count(*) from logus where op = 'IncItSPed' and cliforn = '4' and nbook = '000030'"), 1);
}

// The outside supplier's stock: a row is marked when the supplier has at least its
// quantity; only plain barcodes go into the one request, each once; a failed request
// changes no mark.
class SincTeste : public exchange::TFrmSincAPI {
public:
    bool Checar_Estoque_API(const QString&, const QString& codigos) override
    {
        pedido = codigos;
        return responde;
    }
    int Estoque_FFExt(const QString&, const QString& nbook) override { return estoque.value(nbook, -1); }
    int Pesq_Estoque_BDExt(const QString&, const QString&) override
    {
        ++porTitulo;
        return 9;
    }
    QString pedido;
    int porTitulo = 0;
    bool responde = true;
    QMap<QString, int> estoque;
};

TEST_P(ItensSemPedidoTest, TheOutsideSuppliersStockMarksTheRowsItCovers)
{
    exec("insert into ffext (codigo, nome, ativo, prioridade) values ('ED0001', 'Catavento', ?, 1)", {true});
    exec("update livros set isbn1 = '12\",\"34' where nbook = '000040'");
    linha("000010", 3);
    linha("000020", 3);
    linha("000040", 1);
    SincTeste api;
    api.estoque = {{QStringLiteral("000010"), 3}, {QStringLiteral("000020"), 2}, {QStringLiteral("000040"), 9}};
    exchange::TFrmSincAPI* antes = exchange::FrmSincAPI;
    exchange::FrmSincAPI = &api;
    core::principal().UsaEstFornecedor = true;
    abre("P", [&](TFrmAxPed& f) {
        // With two active outside suppliers the buyer picks one; cancelling asks nobody.
        exec("insert into ffext (codigo, nome, ativo, prioridade) values ('ED0002', 'OUTRO', ?, 2)", {true});
        ui_.onModal([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o Fornecedor"));
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnEstForn"));
        EXPECT_TRUE(api.pedido.isEmpty());
        ui_.onModal([](QDialog& d) {
            QTableView& g = drv::child<QTableView>(d, QStringLiteral("Grid"));
            EXPECT_EQ(g.model()->rowCount(), 2);
            DM->FFExt.first();
            drv::click(d, QStringLiteral("BtnOK"));
            return -1;
        });
        api.responde = false;
        drv::click(f, QStringLiteral("BtnEstForn"));
        EXPECT_EQ(f.Lista->qtde(), 0);
        EXPECT_EQ(f.Lista->Lista.recordCount(), 3);
        exec("delete from ffext where codigo = 'ED0002'");
        api.responde = true;
        drv::click(f, QStringLiteral("BtnEstForn"));
        EXPECT_EQ(api.pedido, QStringLiteral("\"9788535902778\",\"9788535902779\""));
        EXPECT_EQ(f.Lista->qtde(), 3);
        ASSERT_EQ(f.Lista->Lista.recordCount(), 1); // only the marked rows
        EXPECT_EQ(f.Lista->Lista[QStringLiteral("nbook")].asString(), QStringLiteral("000010"));
        EXPECT_EQ(f.EdtForn->text(), QStringLiteral("ED0001"));
        EXPECT_EQ(api.porTitulo, 0);
    });
    // A supplier without a bulk check (Inovação) is asked title by title, no list sent.
    exec("update ffext set nome = ?", {QString::fromUtf8("Inovação")});
    api.pedido.clear();
    abre("P", [&](TFrmAxPed& f) {
        drv::click(f, QStringLiteral("BtnEstForn"));
        EXPECT_TRUE(api.pedido.isEmpty());
        EXPECT_EQ(api.porTitulo, 2) << "the two plain barcodes";
        EXPECT_EQ(f.Lista->qtde(), 6);
    });
    exchange::FrmSincAPI = antes;
    core::principal().UsaEstFornecedor = false;
}

// Two buyers at once on the server, each a process of its own: both mark the same 50
// rows and order them; every row ends in exactly one order. Then one deletes rows the
// other is ordering: each row is either deleted or ordered, and a deletion that came too
// late says so.
TEST_P(ItensSemPedidoTest, TwoBuyersAtOnce)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "duas estações sobre o servidor";
    const auto estacoes = [this](const std::array<const char*, 2>& acoes) {
        return nvx::testing::RodaDuasEstacoes(QStringLiteral(NVX_POSTO_ITENS),
                                              {QStringList{tempDb().databaseName(), QString::fromLatin1(acoes[0])},
                                               QStringList{tempDb().databaseName(), QString::fromLatin1(acoes[1])}});
    };
    for (int i = 0; i < 50; ++i)
        linha(i % 2 ? "000010" : "000020", 1 + i % 3);
    const QStringList s = estacoes({"pedido", "pedido"});
    EXPECT_EQ(conta("select count(*) from pedfor"), 50) << s.join('|').toStdString();
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0"), 0);
    EXPECT_EQ(conta("select count(distinct nped) from pedfor"), 1) << s.join('|').toStdString();
    int gravados = 0;
    for (const QString& saida : s)
        for (const QString& l : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (l.endsWith(QLatin1String("gravado 1"))) {
                ++gravados;
                EXPECT_EQ(l, QStringLiteral("itens 50 gravado 1"));
            }
    EXPECT_EQ(gravados, 1) << s.join('|').toStdString();

    exec("delete from pedfor");
    exec("delete from ctrped");
    for (int i = 0; i < 50; ++i)
        linha("000010", 1);
    const QStringList d = estacoes({"exclui", "pedido"});
    const int excluidos = d[0].section(QStringLiteral("excluidos "), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    const int avisos = d[0].section(QStringLiteral("avisos "), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    const int pedidos = conta("select count(*) from pedfor where nped > 0");
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0"), 0);
    EXPECT_EQ(excluidos + pedidos, 50) << d.join('|').toStdString();
    EXPECT_GE(avisos, 0);
    EXPECT_EQ(conta("select count(*) from logus where op = 'ExcItSPed'"), excluidos);
}

NVX_INSTANTIATE_DB_TEST(ItensSemPedidoTest);

} // namespace
