// The catalog lookups of incoming NF-e items on a small catalog: the search by EAN,
// ISBN-10 and the supplier's own code (bound, whatever the text holds), the status
// filter, the earlier invoice a description names and the NCM of a product type.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/tfrmnfe.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"

#include <QVariantMap>

using namespace nvx;
using invoicing::TFrmNFE;

namespace {

class PesquisaXMLTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        const char* livros[][5] = {
            // nbook, isbn1, supplier, nsuppl, statcd
            {"L1", "9788535902778", "F01", "", ""},
            {"L2", "8535902775", "F01", "", ""},
            {"L3", "123456789012", "F01", "", ""},
            {"L4", "", "F01", "123", ""},
            {"L5", "", "F02", "123", ""},
            {"L6", "9788535914849", "F01", "", "U"},
            {"L7", "", "F01", "1234567890", ""},
            {"L8", "7891234567895", "F01", "", "A"},
        };
        for (const auto& l : livros)
            exec(QStringLiteral("insert into livros (nbook, isbn1, supplier, nsuppl, statcd, title) values (?,?,?,?,?,?)"),
                 {QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2]),
                  *l[3] ? QVariant(QString::fromLatin1(l[3])) : QVariant(),
                  *l[4] ? QVariant(QString::fromLatin1(l[4])) : QVariant(), QStringLiteral("T")});
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc) values ('002', 'CADERNO', '48202000')"));
    }

    QStringList Acha(const QString& ean, const QString& prod, const QString& cf, bool& usaCodFF)
    {
        QVariantMap p;
        const QString condicao = TFrmNFE::MontaPesqLv(ean, prod, cf, usaCodFF, p);
        db::Query q(&dm_->connection());
        q.setSql(QStringLiteral("select l.nbook from livros l where ") + condicao + QStringLiteral(" order by l.nbook"));
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList achados;
        for (q.first(); !q.eof(); q.next())
            achados << q.fieldByName(QStringLiteral("NBOOK")).asString();
        return achados;
    }
};

TEST_P(PesquisaXMLTest, ProdutoPorEanIsbnOuCodigoDoFornecedor)
{
    const struct {
        const char *ean, *prod, *cf;
        const char* achados;
        bool usaCodFF;
    } casos[] = {
        {"9788535902778", "", "F01", "L1", false},         // 13 digits with 978
        {"978-85-359-0277-8", "X", "F01", "L1", false},     // its digits only
        {"7891234567895", "", "F01", "L8", false},         // 13 digits, another prefix
        {"", "8535902775", "F01", "L2|L1", false},          // ISBN-10 "85": itself or its EAN
        {"123456789012", "", "F01", "L3", false},          // 12 digits
        {"", "000123", "F01", "L4", true},                 // the supplier's code as a number
        {"", "000123", "F02", "L5", true},
        {"", "12345678901234567890", "F01", "L7", true},   // too long: its first ten digits
        {"9788535914849", "", "F01", "", false},           // status U is left out
        {"", "' or '1'='1", "F01", "", true},              // quotes are a value, not SQL
        {"SEM GTIN", "ABC", "F01", "", true},
    };
    for (const auto& c : casos) {
        bool usa = !c.usaCodFF;
        QStringList esperados = QString::fromLatin1(c.achados).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        esperados.sort();
        EXPECT_EQ(Acha(QString::fromUtf8(c.ean), QString::fromUtf8(c.prod), QString::fromLatin1(c.cf), usa), esperados)
            << c.ean << " " << c.prod;
        EXPECT_EQ(usa, c.usaCodFF) << c.ean << " " << c.prod;
    }
}

TEST_P(PesquisaXMLTest, NotaAnteriorNaDescricaoETipoPeloNCM)
{
    const struct {
        const char* descricao;
        const char* nf;
    } notas[] = {
        {"LIVRO X DEVOLUCAO REF NF 12345", "12345"},
        {"DEV NF 000123456 ITEM 2", "000123456"},
        {"DEV NF REF. NF 987", "987"},
        {"DEV NF REF. SEM NUMERO", ""},
        {"SEM NOTA", ""},
        {"", ""},
    };
    for (const auto& n : notas)
        EXPECT_EQ(TFrmNFE::AchaNFAntEmitida(QString::fromLatin1(n.descricao)), QString::fromLatin1(n.nf)) << n.descricao;
    EXPECT_TRUE(TFrmNFE::AchaTpProd(QStringLiteral("49019900")));
    EXPECT_TRUE(TFrmNFE::AchaTpProd(QStringLiteral("48202000")));
    EXPECT_FALSE(TFrmNFE::AchaTpProd(QStringLiteral("85171231")));
    EXPECT_FALSE(TFrmNFE::AchaTpProd(QStringLiteral("' or 1=1 --")));
    EXPECT_FALSE(TFrmNFE::AchaTpProd(QString()));
}

NVX_INSTANTIATE_DB_TEST(PesquisaXMLTest);

} // namespace
