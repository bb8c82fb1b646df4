#pragma once
// The base of the receivables tests that write into the program folder: the folder
// is a temporary one for the test, put back afterwards.
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nvx::receivables::testes {

class TestePastaPrograma : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        dirdados_ = core::principal().Dirdados;
        core::principal().Dirdados = pasta_.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        core::principal().Dirdados = dirdados_;
        SistemaTest::TearDown();
    }

    QTemporaryDir pasta_;
    QString dirdados_;
};

} // namespace nvx::receivables::testes
