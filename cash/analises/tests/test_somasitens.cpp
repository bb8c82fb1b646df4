#include "cash/analises/somasitens.h"

#include <gtest/gtest.h>

namespace {

using nvx::Currency;
using nvx::cash::SomasPorChave;

void soma(SomasPorChave& s, const QString& chave, qint64 qtde, qint64 centavos)
{
    const QByteArray b = chave.toUtf8();
    s.soma(std::string_view(b.constData(), size_t(b.size())), qtde, Currency::fromRaw(centavos * 100),
           Currency::fromRaw(centavos * 50));
}

// Thousands of products met in turn, as a year's items come order by order: each
// keeps its own sums through the table's growth, found again by its code in any
// case; the codes keep the spelling first read, in the order first met.
TEST(SomasPorChaveTest, SomaCadaChaveAtravesDoCrescimento)
{
    SomasPorChave s;
    const int produtos = 5000;
    for (int volta = 1; volta <= 3; ++volta)
        for (int p = 0; p < produtos; ++p)
            soma(s, QStringLiteral("a%1").arg(p, 5, 10, QLatin1Char('0')), volta, p);
    // A long code and one with an accent go apart from the table, found the same way.
    const QString longo = QStringLiteral("CODIGO-DE-PRODUTO-MUITO-LONGO");
    soma(s, longo, 2, 7);
    soma(s, longo.toLower(), 3, 7);
    soma(s, QStringLiteral("ÉDITION"), 1, 9);
    soma(s, QStringLiteral("édition"), 1, 9);

    ASSERT_EQ(s.tamanho(), produtos + 2);
    for (int p : {0, 1, 511, 512, 1023, 4999}) {
        const QString codigo = QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0'));
        const int i = s.indice(codigo);
        ASSERT_EQ(i, p) << qPrintable(codigo);
        EXPECT_EQ(s.chaves().at(i), codigo.toLower());
        EXPECT_EQ(s.soma(i).qtde, 6);
        EXPECT_EQ(s.soma(i).lista, Currency::fromRaw(3 * p * 100));
        EXPECT_EQ(s.soma(i).vendas, Currency::fromRaw(3 * p * 50));
    }
    const int l = s.indice(longo.toLower());
    ASSERT_EQ(l, produtos);
    EXPECT_EQ(s.chaves().at(l), longo);
    EXPECT_EQ(s.soma(l).qtde, 5);
    EXPECT_EQ(s.soma(s.indice(QStringLiteral("Édition"))).qtde, 2);
    EXPECT_EQ(s.indice(QStringLiteral("A05000")), -1);
    EXPECT_EQ(s.indice(QString()), -1);
}

} // namespace
