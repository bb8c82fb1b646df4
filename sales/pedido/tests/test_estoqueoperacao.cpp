#include "lancamentotest.h"
#include "sales/pedido/estoqueoperacao.h"

#include <gtest/gtest.h>

using namespace nvx::sales;

namespace {

struct CasoEstoque {
    const char* op;
    const char* opAnt;
    const char* es;
    const char* tipoCF;
    const char* cliforn;
    DeltasEstoque esperado; // disp, dp, exame, ev, consig, qtped, reserva
};

const CasoEstoque kCasos[] = {
    {"2", "", "S", "CL", "C00001", {-1, 0, 0, 0, 0, 0, 0}},
    {"4", "", "E", "CL", "C00001", {1, 0, 0, 0, 0, 0, 0}},
    // Sales and purchases that settle goods counted out or in already leave DISP alone.
    {"2", "1", "S", "CL", "C00001", {0, 0, -1, 0, 0, 0, 0}},
    {"2", "E", "S", "CL", "C00001", {0, 0, 0, -1, 0, 0, 0}},
    // A return or cancellation at an event puts the units back at the event only.
    {"4", "E", "E", "CL", "C00001", {0, 0, 0, 1, 0, 0, 0}},
    {"0", "E", "S", "CL", "C00001", {0, 0, 0, 1, 0, 0, 0}},
    // The event's difference adjusted: it left DISP when it was sent.
    {"H", "E", "S", "CL", "C00001", {0, 0, 0, -1, 0, 0, 0}},
    {"H", "", "S", "FI", "001", {-1, 0, 0, 0, 0, 0, 0}},
    {"6", "5", "E", "FF", "F00001", {0, 0, 0, 0, -1, 0, 0}},
    {"6", "Q", "E", "FF", "F00001", {0, 0, 0, 0, -1, 0, 0}},
    {"6", "6", "E", "FF", "F00001", {0, 0, 0, 0, 0, 0, 0}},
    {"6", "", "E", "FF", "F00001", {1, 0, 0, 0, 0, 0, 0}},
    {"L", "", "S", "CL", "C00001", {0, 0, 0, 0, 0, 0, 0}},
    {"N", "", "E", "CL", "C00001", {0, 0, -1, 0, 0, 0, 0}},
    {"1", "", "S", "CL", "C00001", {-1, 0, 1, 0, 0, 0, 0}},
    {"E", "", "S", "CL", "C00001", {-1, 0, 0, 1, 0, 0, 0}},
    {"5", "", "E", "FF", "F00001", {1, 0, 0, 0, 1, 0, 0}},
    {"P", "", "E", "FF", "F00001", {0, 0, 0, 0, 0, 1, 0}},
    {"R", "", "S", "CL", "C00001", {0, 0, 0, 0, 0, 0, 1}},
    {"2", "R", "S", "CL", "C00001", {-1, 0, 0, 0, 0, 0, -1}},
    {"9", "X", "S", "CL", "C00001", {-1, 0, 0, 0, 0, 0, -1}},
    // The deposit: what leaves the shop for it is counted there.
    {"B", "", "S", "FI", "DP", {-1, 1, 0, 0, 0, 0, 0}},
    {"B", "", "E", "FI", "DP", {1, -1, 0, 0, 0, 0, 0}},
    {"B", "", "S", "FI", "002", {-1, 0, 0, 0, 0, 0, 0}},
};

TEST(MovimentoEstoque, EachOperationMovesItsColumns)
{
    for (const CasoEstoque& c : kCasos) {
        const DeltasEstoque d = MovimentoEstoque(QString::fromLatin1(c.op), QString::fromLatin1(c.opAnt),
                                                 QString::fromLatin1(c.es), QString::fromLatin1(c.tipoCF),
                                                 QString::fromLatin1(c.cliforn));
        EXPECT_EQ(d, c.esperado) << c.op << "/" << c.opAnt << " " << c.es << " " << c.cliforn;
    }
    for (const char* op : {"I", "Q", "T", "S", "U", "V"})
        EXPECT_TRUE(MovimentoEstoque(QString::fromLatin1(op), {}, QStringLiteral("S"), QStringLiteral("CL"), {}).nada);
}

class AtualizaEstoqueTest : public LancamentoTest {};

// Every case on its own product from 5 of each column, two units moved.
TEST_P(AtualizaEstoqueTest, TheStatementAddsTheDeltasToTheStoredRow)
{
    int n = 0;
    for (const CasoEstoque& c : kCasos) {
        const QString nbook = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, exame, ev, consig, qtped, reserva)"
                            " values (?, '001', 5, 5, 5, 5, 5, 5, 5)"),
             {nbook});
        operacao("X", c.es, c.tipoCF, c.op, c.cliforn);
        AtualizaEstoque(nbook, QString::fromLatin1(c.op), QString::fromLatin1(c.opAnt), QStringLiteral("N"),
                        QStringLiteral("001"), 2);
        const DeltasEstoque& e = c.esperado;
        const auto col = [&](const char* nome) {
            return conta(QStringLiteral("select %1 from estoque where nbook=?").arg(QString::fromLatin1(nome)), {nbook});
        };
        EXPECT_EQ(col("disp"), 5 + 2 * e.disp) << c.op << "/" << c.opAnt;
        EXPECT_EQ(col("dp"), 5 + 2 * e.dp) << c.op << "/" << c.opAnt;
        EXPECT_EQ(col("exame"), 5 + 2 * e.exame) << c.op << "/" << c.opAnt;
        EXPECT_EQ(col("ev"), 5 + 2 * e.ev) << c.op << "/" << c.opAnt;
        EXPECT_EQ(col("consig"), 5 + 2 * e.consig) << c.op << "/" << c.opAnt;
        EXPECT_EQ(col("qtped"), 5 + 2 * e.qtped) << c.op << "/" << c.opAnt;
        EXPECT_EQ(col("reserva"), 5 + 2 * e.reserva) << c.op << "/" << c.opAnt;
        EXPECT_EQ(scalar(QStringLiteral("select atualizar from estoque where nbook=?"), {nbook}).toString(),
                  QStringLiteral("S"));
    }
}

// QTPED and RESERVA stop at 0; the other columns may go below it. A missing row is
// created first; an entry of a product out of stock marks it for the catalog export.
TEST_P(AtualizaEstoqueTest, FloorsMissingRowsAndTheCatalogMark)
{
    estoque("000001", 0, 1, 1, 1);
    operacao("Venda", "S", "CL", "2", "C00001");
    AtualizaEstoque(QStringLiteral("000001"), QStringLiteral("2"), QStringLiteral("R"), {}, QStringLiteral("001"), 3);
    EXPECT_EQ(estoqueDe("000001", "reserva"), 0);
    EXPECT_EQ(estoqueDe("000001", "disp"), -3);
    AtualizaEstoque(QStringLiteral("000001"), QStringLiteral("2"), QStringLiteral("1"), {}, QStringLiteral("001"), 3);
    EXPECT_EQ(estoqueDe("000001", "exame"), -2);

    produto("000002");
    operacao("Compra", "E", "FF", "6", "F00001");
    AtualizaEstoque(QStringLiteral("000002"), QStringLiteral("6"), {}, QStringLiteral("S"), QStringLiteral("001"), 4);
    EXPECT_EQ(estoqueDe("000002", "disp"), 4);
    EXPECT_EQ(estoqueDe("000002", "qtped"), 0);
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from livros where nbook='000002'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select di from estoque where nbook='000002'")).toString(), QStringLiteral("S"));
}

NVX_INSTANTIATE_DB_TEST(AtualizaEstoqueTest);

} // namespace
