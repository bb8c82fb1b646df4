#include "cash/filtrovendas/somasitens.h"
#include "cash/filtrovendas/tests/muitosprodutosteste.h"
#include "platform/db/connection.h"

#include <QMap>
#include <QSqlQuery>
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

namespace {

using nvx::cash::ItensASomar;
using nvx::cash::SomaItensPorChave;

QStringList comoTexto(const SomasPorChave& s)
{
    QStringList r;
    for (int i = 0; i < s.tamanho(); ++i)
        r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                 .arg(s.nula(i) ? QStringLiteral("<nulo>") : s.chaves().at(i))
                 .arg(s.soma(i).qtde)
                 .arg(s.soma(i).lista.raw())
                 .arg(s.soma(i).vendas.raw())
                 .arg(s.soma(i).custo.raw())
                 .arg(s.soma(i).qtdeSemCusto)
                 .arg(s.indice(s.chaves().at(i)) == i || s.nula(i));
    return r;
}

// The sums of parts joined in their order are those of one table fed every row in
// turn: a key met again in another case keeps its first spelling, a key new to the
// later part comes after, the group without key takes the place it was first met.
TEST(SomasPorChaveTest, PartesJuntasComoUmaSoLeitura)
{
    struct Item {
        const char* chave; // null: no key
        qint64 qtde;
    };
    const std::vector<std::vector<Item>> partes = {
        {{"AB1", 1}, {"x9", 2}, {"AB1", 3}},
        {{"ab1", 4}, {nullptr, 5}, {"NOVO-CODIGO-DE-PRODUTO-LONGO", 6}, {"X9", 7}},
        {{"Z", 8}, {nullptr, 9}, {"novo-codigo-de-produto-longo", 1}},
    };
    const auto soma = [](SomasPorChave& s, const Item& i) {
        nvx::cash::SomaItens& t = i.chave ? s.daChave(i.chave) : s.daNula();
        t.qtde += i.qtde;
        t.vendas += Currency::fromRaw(i.qtde * 10);
        t.custo += Currency::fromRaw(i.qtde);
        t.qtdeSemCusto += 1;
    };
    SomasPorChave todas, juntas;
    for (size_t p = 0; p < partes.size(); ++p) {
        SomasPorChave parte;
        for (const Item& i : partes[p]) {
            soma(todas, i);
            soma(parte, i);
        }
        if (p == 0)
            juntas = parte;
        else
            juntas.junta(parte);
    }
    EXPECT_EQ(comoTexto(juntas), comoTexto(todas));
    EXPECT_EQ(juntas.chaves(),
              (QStringList{QStringLiteral("AB1"), QStringLiteral("x9"), QString(), QStringLiteral("NOVO-CODIGO-DE-PRODUTO-LONGO"),
                           QStringLiteral("Z")}));
    EXPECT_EQ(juntas.soma(0).qtde, 8);
    EXPECT_EQ(juntas.soma(2).qtde, 14);
    EXPECT_EQ(juntas.soma(3).qtdeSemCusto, 2);
    EXPECT_EQ(juntas.indice(QStringLiteral("ab1")), 0);
}

class SomasEmPartesTest : public nvx::cash::teste::MuitosProdutosTeste {};

// The items read in parts at once, each a range of order numbers on a connection of
// its own, give the sums, keys, spellings and order of one read from the first
// order to the last, and the sums of the grouped statement; with the items'
// cost too.
TEST_P(SomasEmPartesTest, EmPartesComoNumaSoLeitura)
{
    exec(QStringLiteral("update movcli set prcusto = case when nped % 3 = 0 then 0 else 4.5 + nped % 5 end"));
    for (const nvx::cash::CriteriosVendas& c : casos()) {
        ItensASomar o;
        o.ctr = nvx::cash::FiltroVendas(nvx::cash::TipoFiltroVendas::VdProduto, c).ctr();
        o.semChave = true;
        o.custo = true;
        o.partes = 1;
        const QStringList uma = comoTexto(SomaItensPorChave(conn(), o));
        ASSERT_GT(uma.size(), 500);
        for (int partes : {2, 3, 4, 7}) {
            o.partes = partes;
            EXPECT_EQ(comoTexto(SomaItensPorChave(conn(), o)), uma) << partes;
        }
        // The grouped statement's sums, each product once whatever its case.
        QStringList doComando;
        const QString sql = nvx::cash::SqlSomasPorProduto(o.ctr);
        QSqlQuery& q = conn().select(sql, o.ctr.valoresPara(sql));
        QMap<QString, QString> porCodigo;
        while (q.next())
            porCodigo[q.value(0).isNull() ? QStringLiteral("<NULO>") : q.value(0).toString().toUpper()] =
                QStringLiteral("%1|%2|%3")
                    .arg(q.value(3).toLongLong())
                    .arg(Currency::fromDouble(q.value(1).toDouble()).raw())
                    .arg(Currency::fromDouble(q.value(2).toDouble()).raw());
        q.finish();
        QMap<QString, QString> somados;
        for (const QString& l : uma) {
            const QStringList f = l.split(QLatin1Char('|'));
            somados[f[0].toUpper()] = QStringList{f[1], f[2], f[3]}.join(QLatin1Char('|'));
        }
        const auto texto = [](const QMap<QString, QString>& m) {
            QStringList r;
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                r << it.key() + QLatin1Char('=') + it.value();
            return r.join(QLatin1Char('\n')).toStdString();
        };
        EXPECT_EQ(texto(somados), texto(porCodigo));
    }
}

NVX_INSTANTIATE_DB_TEST(SomasEmPartesTest);

} // namespace
