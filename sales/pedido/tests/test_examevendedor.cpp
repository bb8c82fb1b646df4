// The stock a salesperson holds on exam: the check of the items summed per product,
// and the items linked to (and split over) the exam rows they draw on.
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/examevendedor.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/tests/itensexame.h"
#include "sales/pedido/utilpedidos.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

// Tests how a sale draws on goods a salesperson already holds on exam. SetUp ties salesperson 01
// to customer 200001, who owns exam order 1, while order 2 belongs to another customer. exame()
// stores the held rows in MOVCLI and item() fills the AuxPed buffer and the AuxCtr totals.
// ChecaItensExameVendedor and BaixaExameVendedor then work on that buffer, and the last test goes
// on through CriaCtr and LancaOperacao to the stored quantities.
class ExameVendedorTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME, COD_CLIENTE) VALUES ('01', 'JOAO', '200001')"));
        exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, TIPO) VALUES (1, '1', '200001', 'C'), (2, '1', '200009', 'C')"));
        // Reopened so that the dataset holds the salesperson just inserted by SQL.
        dm_->Vendedor.close();
        dm_->Vendedor.open();
        IniciaAuxCtr();
        dm_->AuxPed.createDataSet();
    }
    // An exam row of the salesperson (or of exam `nped`): row, product, quantity,
    // quantity settled, unit price.
    void exame(int nreg, const char* nbook, int qtde, int baixado = 0, double prunit = 20, int nped = 1)
    {
        // List price 40 less 50 percent gives the default 20. item() uses 30, 10 percent and 27
        // instead, so the price and discount on an item tell whether they came from the exam row.
        exec(QStringLiteral("INSERT INTO MOVCLI (NREG, NPED, NBOOK, QTDE, QTBAIXA, PRLISTA, PRUNIT, DESCONTO, OP) "
                             "VALUES (?, ?, ?, ?, ?, 40, ?, 50, '1')"),
             {nreg, nped, QString::fromLatin1(nbook), qtde, baixado, prunit});
    }
    // Value and tax grow with the quantity, 27 and 3 a unit, so six units carry 162 and 18. The
    // header sum is taken after the post, and the header must therefore have been started before
    // the first item.
    void item(const char* nbook, int qtde)
    {
        auto& i = dm_->AuxPed;
        i.append();
        i[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        i[QStringLiteral("QTDE")] = qtde;
        i[QStringLiteral("PRLISTA")] = 30.0;
        i[QStringLiteral("PRUNIT")] = 27.0;
        i[QStringLiteral("DESCONTO")] = 10.0;
        i[QStringLiteral("VALOR")] = qtde * 27.0;
        i[QStringLiteral("VICMS")] = qtde * 3.0;
        i.post();
        SomaItemAuxCtr();
    }
    static QStringList itens() { return teste::itensContraExame(); }
};

TEST_P(ExameVendedorTest, ItensSomadosPorProdutoContraOQueOVendedorTemEmExame)
{
    exame(10, "000001", 5, 2); // 3 open
    exame(11, "000002", 2);
    exame(12, "000002", 2, 0, 20, 2); // another salesperson's exam
    struct Caso {
        std::vector<std::pair<const char*, int>> itens;
        const char* recusado; // the product named in the box, or nothing
    };
    const Caso casos[] = {
        {{{"000001", 3}}, nullptr},
        {{{"000001", 4}}, "000001"},
        {{{"000001", 2}, {"000001", 2}}, "000001"}, // two rows of one product: 4 against 3
        {{{"000002", 2}, {"000001", 1}}, nullptr},
        {{{"000001", 1}, {"000003", 1}}, "000003"}, // not held at all
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.itens.size());
        nvx::testing::ScopedUi ui;
        // A fresh buffer for each case keeps the sums apart; otherwise the 3 units of the first
        // case would count towards the second.
        dm_->AuxPed.createDataSet();
        for (const auto& [nbook, qtde] : c.itens)
            item(nbook, qtde);
        // Leaves the cursor on the last row, so that recNo 1 afterwards shows the check went back
        // to the first.
        dm_->AuxPed.last();
        EXPECT_EQ(ChecaItensExameVendedor(QStringLiteral("Venda")), c.recusado == nullptr);
        EXPECT_EQ(dm_->AuxPed.recNo(), 1);
        if (c.recusado) {
            EXPECT_EQ(ui.lastText(), u8("O vendedor não dispõe do produto ") + QString::fromLatin1(c.recusado)
                                         + u8(" em exame para atender esta operação."));
        } else {
            EXPECT_TRUE(ui.messages().empty());
        }
    }
}

TEST_P(ExameVendedorTest, ItensVinculadosAsLinhasDeExameEDivididosQuandoPrecisamDeVarias)
{
    struct Caso {
        std::vector<int> itens; // of product 000001, over rows 10 (2 open) and 11 (5 open)
        QString modo;
        QStringList esperado;
    };
    // Expected texts read product:quantity@exam row:price. In the first case 4 does not fit the 2
    // open in row 10 and goes whole to row 11, leaving row 10 for the 2. A 6 fits neither row and
    // is split 2 and 4, the second part going to the end of the buffer. A donation keeps the
    // item's 27, and an item that finds too little open stays at row 0 with its own price.
    const Caso casos[] = {
        {{4, 2}, QString(), {"000001:4@11:20", "000001:2@10:20"}},
        {{6}, QString(), {"000001:2@10:20", "000001:4@11:20"}},
        {{6}, u8("Doação"), {"000001:2@10:27", "000001:4@11:27"}},
        {{6, 2}, QString(), {"000001:2@10:20", "000001:2@0:27", "000001:4@11:20"}}, // 8 against 7: the second unlinked
    };
    // Stored once for all cases, each of which expects 2 and 5 units open. Linking must therefore
    // leave QTBAIXA alone; the posting is what settles it.
    exame(10, "000001", 2);
    exame(11, "000001", 6, 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.join(QLatin1Char(' ')).toStdString());
        // The header restarts with the items, because item() adds to it and its totals are
        // compared case by case.
        IniciaAuxCtr();
        dm_->AuxPed.createDataSet();
        int qtde = 0;
        for (int q : c.itens) {
            item("000001", q);
            qtde += q;
        }
        EXPECT_TRUE(BaixaExameVendedor(c.modo));
        EXPECT_EQ(itens(), c.esperado);
        // The header follows the items' quantities and values.
        double valor = 0, icms = 0;
        auto& i = dm_->AuxPed;
        for (i.first(); !i.eof(); i.next()) {
            valor += i[QStringLiteral("VALOR")].asFloat();
            icms += i[QStringLiteral("VICMS")].asFloat();
        }
        EXPECT_DOUBLE_EQ(icms, qtde * 3.0); // split items share the item's tax
        // The loop ended past the last row. The first row is linked to an exam row in each case,
        // so it must carry OPANT 1 and, outside a donation, the exam row's 50 percent.
        i.first();
        EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), qtde);
        EXPECT_DOUBLE_EQ(dm_->AuxCtr[QStringLiteral("TOTALLIQ")].asFloat(), valor);
        EXPECT_EQ(i[QStringLiteral("OPANT")].asString(), QStringLiteral("1"));
        if (c.modo.isEmpty())
            EXPECT_DOUBLE_EQ(i[QStringLiteral("DESCONTO")].asFloat(), 50);
    }
}

TEST_P(ExameVendedorTest, OLancamentoBaixaAsLinhasDeExameDeUmItemDividido)
{
    // The context is shared by the whole program, so a copy is kept and assigned back at the end.
    // ctx is a reference and sees the order number that is in vNPED after the posting.
    const nvx::core::ContextoOperacao antes = nvx::core::contexto();
    auto& ctx = nvx::core::contexto();
    ctx.Op = QStringLiteral("Venda");
    ctx.vES = QStringLiteral("S");
    ctx.vTipoCF = QStringLiteral("CL");
    exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NFE) VALUES ('001', ?)"), {false});
    // EXAME starts at 7, the 2 and 5 units of the two exam rows below, and must end at 1 once six
    // are sold.
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, EXAME, QTPED, RESERVA, DP, EV, CONSIG, QTSEP) "
                        "VALUES ('000001', '001', 0, 7, 0, 0, 0, 0, 0, 0)"));
    exame(10, "000001", 2);
    exame(11, "000001", 5);
    // The order of calls matters: the header is defined before item() adds to it, and the items
    // are linked before CriaCtr creates the order and LancaOperacao posts them.
    DefineAuxCtr(QStringLiteral("N"), QStringLiteral("300001"), QStringLiteral("C"), QStringLiteral("01"));
    GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("DO"), QStringLiteral("T")); // no payment rows
    item("000001", 6);
    ASSERT_TRUE(BaixaExameVendedor(QStringLiteral("Venda")));
    ASSERT_GT(CriaCtr(QStringLiteral("N")), 0);
    ArgumentosLancamento a;
    a.op = QStringLiteral("N");
    a.tabelaMov = QStringLiteral("movcli");
    a.numeroNFDepois = true;
    const auto falha = LancaOperacao(a);
    ASSERT_FALSE(falha) << falha->etapa.toStdString() << ": " << falha->causa.toStdString();
    // Both exam rows settled by the parts of the item that drew on them.
    EXPECT_EQ(conta(QStringLiteral("SELECT QTBAIXA FROM MOVCLI WHERE NREG=10")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT QTBAIXA FROM MOVCLI WHERE NREG=11")), 4);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVCLI WHERE NPED=? AND OPANT='1'"), {ctx.vNPED}), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT EXAME FROM ESTOQUE WHERE NBOOK='000001' AND FILIAL='001'")), 1);
    nvx::core::contexto() = antes;
}

} // namespace

NVX_INSTANTIATE_DB_TEST(ExameVendedorTest);
