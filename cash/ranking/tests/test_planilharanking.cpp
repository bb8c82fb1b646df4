/*
 * Builds a small ranking in memory, has gravaPlanilhaRanking write it as a workbook and reads the
 * file back through LeitorPlanilha to check the cells, with no database involved. The second test
 * makes the write fail, first through a folder that does not exist and then through one that
 * denies writing, and expects false both times; for the second folder it also checks that nothing
 * was left behind.
 */
#include "cash/ranking/planilharanking.h"
#include "cash/ranking/ranking.h"
#include "platform/sheet/leitorplanilha.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace nvx::cash;
using nvx::Currency;

// The ranking's totals stay at their defaults. The product with 0 units still has sales of 40, so
// it has no average price to divide out, and it sits in the middle so that a gap in the numbering
// would show.
Ranking tresProdutos()
{
    Ranking r;
    auto produto = [&](const char* isbn, const char* titulo, int qtde, Currency vendas) {
        LinhaRanking l;
        l.isbn = QString::fromLatin1(isbn);
        l.titulo = QString::fromLatin1(titulo);
        l.qtde = qtde;
        l.vendas = vendas;
        r.linhas.push_back(l);
    };
    produto("0850000000001", "PRIMEIRO", 3, Currency::fromUnits(100)); // 33,333... cut to 33,33
    produto("0850000000002", "VENDIDO E DEVOLVIDO", 0, Currency::fromUnits(40));
    produto("0850000000003", "TERCEIRO", 7, Currency::fromDouble(69.99)); // 9,99857 cut to 9,99
    return r;
}

TEST(PlanilhaRankingTest, CelulasNumeracaoEPrecoMedio)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("ranking.xlsx"));
    ASSERT_TRUE(gravaPlanilhaRanking(arquivo, tresProdutos(), QStringLiteral("01/05/24 a 31/05/24"),
                                     QStringLiteral("12.345.678/0001-90"), QStringLiteral("LIVRARIA TESTE LTDA")));
    QList<nvx::sheet::LinhaPlanilha> l;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo, QString(), l, &erro)) << erro.toStdString();
    // Title, shop and column heading take three rows; two of the three products follow.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("RANKING DE VENDAS: 01/05/24 a 31/05/24"));
    EXPECT_EQ(l[1][2].toString(), QStringLiteral("LIVRARIA: 12.345.678/0001-90 - LIVRARIA TESTE LTDA"));
    EXPECT_EQ(l[2][4].toString(), QStringLiteral("PREÇO MÉDIO"));
    // The product that netted to 0 units takes no row and no number.
    EXPECT_EQ(l[3][0].toDouble(), 1);
    EXPECT_EQ(l[4][0].toDouble(), 2);
    EXPECT_EQ(l[4][2].toString(), QStringLiteral("TERCEIRO"));
    // The ISBN is text: its leading zero stays, with no apostrophe.
    EXPECT_EQ(l[3][1].typeId(), QMetaType::QString);
    EXPECT_EQ(l[3][1].toString(), QStringLiteral("0850000000001"));
    EXPECT_DOUBLE_EQ(l[3][4].toDouble(), 33.33);
    // This is the value that tells cutting from rounding: 69.99 / 7 would round to 10.00, while
    // 100 / 3 gives 33.33 either way.
    EXPECT_DOUBLE_EQ(l[4][4].toDouble(), 9.99);
    // Hidden files are listed too, so a leftover temporary file would show even under a hidden
    // name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ranking.xlsx"});
}

TEST(PlanilhaRankingTest, PastaQueNaoSeGravaNaoDeixaArquivo)
{
    QTemporaryDir dir;
    EXPECT_FALSE(gravaPlanilhaRanking(dir.filePath(QStringLiteral("nao/existe/r.xlsx")), tresProdutos(), {}, {}, {}));
    // A folder without the right to write (not enforced for the superuser).
    const QString pasta = dir.filePath(QStringLiteral("somente-leitura"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner);
    const QString arquivo = pasta + QStringLiteral("/ranking.xlsx");
    const bool gravou = gravaPlanilhaRanking(arquivo, tresProdutos(), QStringLiteral("x"), {}, {});
    const QStringList deixados = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    // Restored before the skip below, which returns from the test.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (gravou)
        GTEST_SKIP() << "running with rights over every folder";
    EXPECT_TRUE(deixados.isEmpty());
}

} // namespace
