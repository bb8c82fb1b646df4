/*
 * Checks the list of goods lying separated in a branch by comparing it as one line of text. SetUp
 * writes currencies, parties, products, orders and items; resumo then calls AuditaSeparados for
 * branch 001 and joins the returned entries in the order they came. Because whole strings are
 * compared, a change in row order, price conversion, party name or filtering fails a test.
 */
#include "shipping/separacao/auditoria.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"

#include <gtest/gtest.h>

namespace nvx::shipping::separacao {
namespace {

// Separated items of two customers and of a branch order, one product priced in
// dollars; a customer order of another branch that must never show.
class AuditoriaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('US$', 'DOLAR', 5.5)"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('C00001', 'C', 'ANA', ''), "
                            "('C00002', 'C', 'BETO', ''), ('002', 'X', 'FILIAL CENTRO', ''), "
                            "('E00001', 'F', 'AURORA LTDA', 'AURORA')"));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, PUBLISHER, MOEDA) VALUES "
                            "('L00001', 'DOM CASMURRO', 'MACHADO', 'E00001', 'R$'), "
                            "('L00002', 'HAMLET', 'SHAKESPEARE', 'E00001', 'US$')"));
        // In a customer order CLIFORN is the customer and FILIAL the branch that supplies. Branch
        // order 12 turns this round: FILIAL 002 is the branch that asked, and it is the party the
        // list must show.
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL) VALUES (10, 'O', 'P', 'C00001', '001'), "
                            "(11, 'O', 'P', 'C00002', '001'), (12, 'X', 'E', '001', '002'), "
                            "(13, 'O', 'P', 'C00001', '009')"));
        // The item row gets FILIAL '001' whatever its order, so order 13 can be kept out only
        // through the '009' in its CTRPED row.
        const auto item = [this](const char* t, int nped, const char* nbook, int qtsep, double prunit) {
            exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, FILIAL, QTDE, QTSEP, PRUNIT) VALUES (?, ?, '001', 5, ?, ?)")
                     .arg(QString::fromLatin1(t)),
                 {nped, QString::fromLatin1(nbook), qtsep, prunit});
        };
        item("ORC", 10, "L00001", 2, 30);
        item("ORC", 10, "L00002", 1, 10); // valued at the dollar's rate
        item("ORC", 11, "L00001", 0, 30); // separated and fully returned
        item("PEDFIL", 12, "L00001", 3, 20);
        item("ORC", 13, "L00001", 4, 30); // another branch's order
    }
    QString resumo(const QString& nbook = {}, const QString& cliforn = {})
    {
        QStringList r;
        for (const ItemSeparado& i : AuditaSeparados(conn(), QStringLiteral("001"), nbook, cliforn))
            r << i.cliforn + QLatin1Char(' ') + i.nome + QLatin1Char(' ') + i.nbook + QLatin1Char(' ') +
                     QString::number(i.qtsep) + QLatin1Char('x') + QString::number(i.valor) + QLatin1Char(' ') + i.shortn;
        return r.join(QStringLiteral(" | "));
    }
};

TEST_P(AuditoriaTest, ListsWhatLiesSeparatedInTheBranchValuedAtTheCurrentRate)
{
    // The price of 10 at a rate of 5.5 gives 55, while the R$ prices stay as stored.
    EXPECT_EQ(resumo(), QStringLiteral("C00001 ANA L00001 2x30 AURORA | C00001 ANA L00002 1x55 AURORA | "
                                       "002 FILIAL CENTRO L00001 3x20 AURORA"));
}

TEST_P(AuditoriaTest, NarrowsToOneProductAndOneParty)
{
    // Each filter is tried alone, then both together with and without a match. The last row has
    // SQL text as the product code, which must be compared as a plain value and so match nothing.
    struct Caso {
        const char *nbook, *cliforn, *esperado;
    } casos[] = {
        {"L00002", "", "C00001 ANA L00002 1x55 AURORA"},
        {"", "002", "002 FILIAL CENTRO L00001 3x20 AURORA"},
        {"L00001", "C00001", "C00001 ANA L00001 2x30 AURORA"},
        {"L00002", "C00002", ""},
        {"' or 1=1 --", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nbook) + "/" + c.cliforn);
        EXPECT_EQ(resumo(QString::fromLatin1(c.nbook), QString::fromLatin1(c.cliforn)), QString::fromLatin1(c.esperado));
    }
}

NVX_INSTANTIATE_DB_TEST(AuditoriaTest);

} // namespace
} // namespace nvx::shipping::separacao
