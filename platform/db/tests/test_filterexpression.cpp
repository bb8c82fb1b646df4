/*
 * Checks that filter texts parse into expressions giving the expected truth value for a row, and
 * that malformed texts throw DbError. A helper parses each text, then evaluates it through a
 * callback that turns a field's index into its name and the name into the row's value.
 */
#include "platform/db/dberror.h"
#include "platform/db/filterexpression.h"
#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

using nvx::db::DbError;
using nvx::db::FilterExpression;

namespace {

struct Case {
    const char* filter;
    bool expected;
};

// Row keys must be upper-case: fieldNames() gives upper-case names and QHash matches exactly. A
// name the row lacks reads as an invalid QVariant.
bool eval(const QString& text, const QHash<QString, QVariant>& row, bool ci = false)
{
    auto f = FilterExpression::parse(text);
    return f->evaluate([&](int i) { return row.value(f->fieldNames().at(i)); }, ci);
}

TEST(FilterExpression, EvaluatesTheFiltersOfTheProgram)
{
    const QHash<QString, QVariant> row{{"ST", QVariant()},      {"CTAREC", 1},          {"ATIVO", true},
                                       {"GRUPO", 2},            {"TIPO", QString("S")}, {"NF", QString("S")},
                                       {"NOME", QString("João")}, {"DT", QDate(2024, 3, 5)}, {"VALOR", 12.5}};
    // ST is null in the row, yet ST<>'E' must hold, unlike in SQL, where comparing with null gives
    // unknown.
    const Case cases[] = {
        {"ST<>'E'", true},
        {"(ctarec=true) and (ativo=true)", true},
        {"(ctarec=false) or (ativo=false)", false},
        {"grupo<3", true},
        {"grupo>=3", false},
        {"tipo='S'", true},
        {"NF='S' and not (grupo=2)", false},
        {"NOME like 'Jo%'", true},
        {"NOME like 'j_ão'", false},
        {"NOME not like 'Ma%'", true},
        {"GRUPO in (1, 2, 3)", true},
        {"TIPO not in ('S','N')", false},
        {"ST is null", true},
        {"NOME is not null", true},
        {"DT >= '2024-03-01' and DT < '2024-04-01'", true},
        {"VALOR = 12.5", true},
        {"VALOR > -1", true},
        {"ativo", true},
        {"[NOME] = 'João'", true},
        {"NOME = 'O''Neil'", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.filter), row), c.expected) << c.filter;
    // The row holds "João", so the small j matches only when ci is true.
    EXPECT_FALSE(eval("NOME = 'joão'", row));
    EXPECT_TRUE(eval("NOME = 'joão'", row, true));
}

TEST(FilterExpression, FieldNamesAreCollectedOnce)
{
    auto f = FilterExpression::parse("(a=1 or A=2) and b<>'x'");
    // "a" and "A" are one field, listed where it first appears.
    EXPECT_EQ(f->fieldNames(), (QStringList{"A", "B"}));
}

TEST(FilterExpression, MalformedTextsAreRefused)
{
    for (const char* bad : {"ST<>", "(a=1", "a = 'x", "a == 1", "and", "a=1 b=2", "a in (1,", "a is 3"})
        EXPECT_THROW(FilterExpression::parse(QString::fromLatin1(bad)), DbError) << bad;
}

} // namespace
