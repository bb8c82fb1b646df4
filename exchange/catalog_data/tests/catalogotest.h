#pragma once
// What the catalog data tests share: the program folder in a temporary folder (its
// exchange folder INTSITE is where files are written) and the company of branch 001
// with the number of its last catalog data file.
#include "core/testing/sistematest.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nvx::testing {

class CatalogoTest : public SistemaTest {
protected:
    explicit CatalogoTest(int nvbatual = 41) : nvbatual_(nvbatual) {}
    void SetUp() override
    {
        SistemaTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        qputenv("NVX_HOME", home_.path().toUtf8());
        exec(QStringLiteral("insert into empresa (filial, nvbatual) values ('001', ?)"), {nvbatual_});
    }
    void TearDown() override
    {
        qunsetenv("NVX_HOME");
        SistemaTest::TearDown();
    }

public:
    QTemporaryDir home_;

private:
    int nvbatual_;
};

} // namespace nvx::testing
