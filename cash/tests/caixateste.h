#pragma once
#include "core/testing/sistematest.h"

#include <QDate>
#include <QTemporaryDir>

namespace nvx::cash::teste {

// A branch's registers with the payment forms of the counter, and the rows a day of
// the counter leaves: receipts, credit sales, customer credits, withdrawals and
// supplies.
class CaixaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QDate hoje() const { return hoje_; }
    // A financial row of a customer (DC "C", TIPO "C", open) of branch 001.
    void movfin(const char* caixa, const char* fpg, double valor, const QDate& data, int nped = 1,
                const char* descricao = "VENDA", const char* filial = "001");
    void sgrsup(const char* tipo, const char* caixa, const char* fpg, double valor, const QDate& data,
                const char* obs = "", const char* filial = "001");
    // The counts and sums that a step must leave as they were.
    QString retrato();

    // What the receipt printer wrote (its port is a file of the test).
    QString impresso();

    QDate hoje_;
    QTemporaryDir dir_;
    QString saida_;

private:
    QStringList antes_;
};

} // namespace nvx::cash::teste
