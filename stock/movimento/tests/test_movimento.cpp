// How stock moved over a period: the counting of each kind of group, the rows of a
// run on both engines with the edge cases that matter, and the closing balance
// against the movements.
#include "core/testing/sistematest.h"
#include "platform/db/memdataset.h"
#include "stock/movimento/movimentoestoque.h"

#include <gtest/gtest.h>

using namespace nvx;
using nvx::stock::CriteriosMovimento;

namespace {

class MovimentoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec("insert into livros (nbook, title, author, edition, ano, publisher, isbn1, prcusto) values"
             " ('000001', 'ZOOLOGIA', 'ALVES', '2', '2020', 'ED0001', '0788500000001', 10),"
             " ('000002', 'BOTANICA', 'XAVIER', '', '', 'ED0001', '9788500000002', 20),"
             " ('000003', 'NULO', 'NINGUEM', '', '', 'ED0001', '', 5),"
             " ('000004', 'NEGATIVO', 'NINGUEM', '', '', 'ED0001', '', 5),"
             " ('000005', 'OUTRA', 'AUTOR', '', '', 'ED0002', '', 5)");
        exec("insert into movest (filial, nbook, disp) values ('001', '000001', 99)");
    }
    int n_ = 0;
    // One header and its item.
    void mov(const char* tabela, const char* op, const char* es, const char* nbook, int q, const QDate& data,
             const char* opant = "", const char* baixa = "", const char* filial = "001", const char* bx = "")
    {
        ++n_;
        exec("insert into ctr (nped, op, es, bx, filial, dtped) values (?, ?, ?, ?, ?, ?)",
             {n_, QString::fromLatin1(op), QString::fromLatin1(es), QString::fromLatin1(bx), QString::fromLatin1(filial),
              QDateTime(data, QTime(18, 0))});
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, opant, baixa) values (?, ?, ?, ?, ?)").arg(QLatin1String(tabela)),
             {n_, QString::fromLatin1(nbook), q, QString::fromLatin1(opant), QString::fromLatin1(baixa)});
    }
    CriteriosMovimento criterios()
    {
        CriteriosMovimento k;
        k.inicio = QDate(2026, 3, 1);
        k.fim = QDate(2026, 3, 31);
        k.filial = QStringLiteral("001");
        k.editora = QStringLiteral("ED0001");
        return k;
    }
    // "code:SDANT:the thirteen columns:DISP" of each row.
    static std::string linhas(db::DataSet& d)
    {
        QStringList l;
        for (d.first(); !d.eof(); d.next()) {
            QStringList v{d[QStringLiteral("NBOOK")].asString(), d[QStringLiteral("SDANT")].asString()};
            for (int i = 0; i < stock::kColunasMovimento; ++i)
                v << d[QLatin1String(stock::NomeColunaMovimento(stock::ColunaMovimento(i)))].asString();
            v << d[QStringLiteral("DISP")].asString();
            l << v.join(QLatin1Char(':'));
        }
        return l.join(QLatin1Char('|')).toStdString();
    }
};

const QDate kAntes(2026, 2, 1), kDurante(2026, 3, 10);

TEST_P(MovimentoTest, TheRowsOfAPeriodFollowTheRules)
{
    // 000001: 10 bought before; in the period a settlement "M" of 5, an exam of 3 and
    // an exam sale "L" of 2, a sale of 4 cancelled, a branch transfer out of 1.
    mov("movfor", "6", "E", "000001", 10, kAntes);
    mov("movfor", "M", "E", "000001", 5, kDurante);
    mov("movcli", "1", "S", "000001", 3, kDurante);
    mov("movcli", "L", "S", "000001", 2, kDurante);
    mov("movcli", "2", "S", "000001", 4, kDurante);
    mov("movcli", "0", "E", "000001", -4, kDurante, "2");
    mov("movfil", "9", "S", "000001", 1, kDurante);
    mov("movcli", "2", "S", "000001", 50, kDurante, "", "", "002"); // another branch
    // 000002: a positive opening, no movement.
    mov("movfor", "6", "E", "000002", 7, kAntes);
    // 000003: rows before netting to zero.
    mov("movfor", "6", "E", "000003", 2, kAntes);
    mov("movcli", "2", "S", "000003", 2, kAntes);
    // 000004: a negative opening.
    mov("movcli", "2", "S", "000004", 3, kAntes);
    // 000005: another publisher.
    mov("movfor", "6", "E", "000005", 3, kDurante);

    db::MemDataSet d;
    CriteriosMovimento k = criterios();
    stock::MovimentoEstoque(conn(), k, d);
    // COMPRA CONSIG DEVCPR DEVCSG VENDA EXAME DOACAO DEVVDA DEVEXA TRFE TRFS OUTE OUTS
    EXPECT_EQ(linhas(d), "000002:7:0:0:0:0:0:0:0:0:0:0:0:0:0:7|000001:10:5:0:0:5:2:3:0:0:2:0:1:0:0:6");
    d.last();
    EXPECT_EQ(d[QStringLiteral("TITULO")].asString(), QStringLiteral("ZOOLOGIA - ALVES 2020 2 Ed"));
    EXPECT_EQ(d[QStringLiteral("ISBN1")].asString(), QStringLiteral("0788500000001"));
    // "Autor": the description begins with the author and sorts by it.
    k.ordem = 1;
    stock::MovimentoEstoque(conn(), k, d);
    d.first();
    EXPECT_EQ(d[QStringLiteral("TITULO")].asString(), QStringLiteral("ALVES - ZOOLOGIA 2020 2 Ed"));
    // Every branch: the other branch's sale counts.
    k = criterios();
    k.filial.clear();
    k.nbook = QStringLiteral("000001");
    stock::MovimentoEstoque(conn(), k, d);
    EXPECT_EQ(linhas(d), "000001:10:5:0:0:5:52:3:0:0:2:0:1:0:0:-44");
    // Own stock: no consignment, exam or transfer columns; the branch exit in OUTS; a
    // cancellation (operation "0") feeds no column of the period in this mode.
    k = criterios();
    k.proprio = true;
    k.nbook = QStringLiteral("000001");
    stock::MovimentoEstoque(conn(), k, d);
    EXPECT_EQ(linhas(d), "000001:10:5:0:0:0:6:0:0:0:0:0:0:0:1:8");
    // The stored inventory is never touched.
    EXPECT_EQ(conta("select disp from movest"), 99);
}

// For every product SDANT + entries - exits = DISP.
TEST_P(MovimentoTest, TheClosingBalanceIsTheOpeningPlusTheMovements)
{
    const char* ops[] = {"1", "2", "3", "4", "E", "F", "K", "L", "N", "B", "C", "G", "H"};
    const char* opsFor[] = {"5", "6", "7", "8", "M", "B", "C"};
    const char* opsFil[] = {"9", "A", "B", "C"};
    std::srand(86);
    for (int i = 0; i < 120; ++i) {
        const char* nbook = i % 2 ? "000001" : "000002";
        const QDate data = i % 3 ? kDurante : kAntes;
        const int q = 1 + std::rand() % 5;
        const int t = std::rand() % 3;
        if (t == 0)
            mov("movcli", ops[std::rand() % 13], std::rand() % 2 ? "E" : "S", nbook, q, data);
        else if (t == 1)
            mov("movfor", opsFor[std::rand() % 7], "E", nbook, q, data);
        else
            mov("movfil", opsFil[std::rand() % 4], std::rand() % 2 ? "E" : "S", nbook, q, data);
    }
    for (const bool proprio : {false, true}) {
        db::MemDataSet d;
        CriteriosMovimento k = criterios();
        k.proprio = proprio;
        stock::MovimentoEstoque(conn(), k, d);
        ASSERT_FALSE(d.isEmpty());
        for (d.first(); !d.eof(); d.next()) {
            const auto v = [&d](const char* c) { return d[QLatin1String(c)].asInteger(); };
            const int entradas = v("COMPRA") + v("CONSIG") + v("DEVVDA") + v("DEVEXA") + v("TRFE") + v("OUTE");
            const int saidas = v("DEVCPR") + v("DEVCSG") + v("VENDA") + v("DOACAO") + v("EXAME") + v("TRFS") + v("OUTS");
            EXPECT_EQ(v("SDANT") + entradas - saidas, v("DISP")) << proprio;
            if (proprio)
                EXPECT_EQ(v("CONSIG") + v("DEVCSG") + v("EXAME") + v("DEVEXA") + v("TRFE") + v("TRFS"), 0);
        }
    }
}

NVX_INSTANTIATE_DB_TEST(MovimentoTest);

} // namespace
