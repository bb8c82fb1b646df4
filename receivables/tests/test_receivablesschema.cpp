#include "platform/db/schema.h"
#include "receivables/receivablesschema.h"

#include <gtest/gtest.h>

using namespace nvx;

namespace {

const db::TableDef& tabela(const db::Schema& s, const char* nome)
{
    for (const db::TableDef& t : s.tables())
        if (t.name() == QLatin1String(nome))
            return t;
    ADD_FAILURE() << "no table " << nome;
    static const db::TableDef vazia;
    return vazia;
}

// Ungrouping copies an AGRFIN row back into MOVFIN column by column: every MOVFIN
// column must be there, in the same order and of the same kind (NREG apart, which
// is a plain number in AGRFIN).
TEST(ReceivablesSchema, AgrfinHoldsEveryMovfinColumnInOrder)
{
    db::Schema s;
    receivables::registerSchema(s);
    const auto& movfin = tabela(s, "MOVFIN").columns();
    const auto& agrfin = tabela(s, "AGRFIN").columns();
    ASSERT_EQ(agrfin.size(), movfin.size());
    for (qsizetype i = 0; i < movfin.size(); ++i) {
        EXPECT_EQ(agrfin[i].name, movfin[i].name);
        if (movfin[i].name != QLatin1String("NREG")) {
            EXPECT_EQ(agrfin[i].type, movfin[i].type) << movfin[i].name.toStdString();
            EXPECT_EQ(agrfin[i].size, movfin[i].size) << movfin[i].name.toStdString();
        }
    }
    EXPECT_TRUE(tabela(s, "AGRFIN").primaryKeyColumns().isEmpty());
}

// The searches of the print screen and the bank return match on these.
TEST(ReceivablesSchema, MovfinIndexesOfTheBoletoSearches)
{
    db::Schema s;
    receivables::registerSchema(s);
    QList<QStringList> indices;
    for (const db::IndexDef& i : tabela(s, "MOVFIN").indexes())
        indices << i.columns;
    for (const QStringList& esperado : {QStringList{"NROBANCO"}, QStringList{"BANCO", "NROBANCO"},
                                        QStringList{"NF", "FILIAL"}, QStringList{"NDOCTO"}})
        EXPECT_TRUE(indices.contains(esperado)) << esperado.join(',').toStdString();
}

} // namespace
