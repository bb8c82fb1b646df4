#pragma once
#include "platform/testing/dbfixture.h"
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nvx::core {
class TDM;
}

namespace nvx::testing {

// Base of the tests that run the program's own routines on a database: the whole
// declared schema, the data module on the test's connection, the server clock, and
// the main window's user and branch, all put back after the test.
class SistemaTest : public DbTest {
protected:
    // Out of line: the data module is only declared here.
    SistemaTest();
    ~SistemaTest() override;

    const db::Schema* schema() override;
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql, const QVariantList& params = {}) { conn().exec(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }
    int conta(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }
    // The message of the exception `f` raises; empty when it raises none.
    static QString erroDe(const std::function<void()>& f);
    // Runs `trabalho` on `estacoes` workstations at once, each on its own connection,
    // started together; the errors met, one per workstation (empty for none).
    std::vector<std::string> aoMesmoTempo(int estacoes, const std::function<void(db::Connection&, int)>& trabalho);
    // Runs `rotina` on a workstation whose lock wait is shorter than the time another
    // workstation holds the series lock `serie`; the message `rotina` gives.
    QString comSerieTravada(const QString& serie, const std::function<QString(db::Connection&)>& rotina);

    std::unique_ptr<core::TDM> dm_;

private:
    QStringList antes_;
};

} // namespace nvx::testing
