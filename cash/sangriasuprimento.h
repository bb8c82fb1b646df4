#pragma once
#include "platform/base/currency.h"

#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// What a register holds in money ("R$") and in cheques ("CH") since its last
// point-of-sale movement day (MOVCX; every open row when it has none): the open
// financial rows of those forms, plus the open supplies of each form, minus the open
// withdrawals of each form. Rows a closing holds do not count.
struct SaldosCaixa {
    Currency dinheiro, cheque;
    Currency daForma(const QString& fpg) const { return fpg == QLatin1String("CH") ? cheque : dinheiro; }
};
SaldosCaixa SaldosDoCaixa(db::Connection& conexao, const QString& filial, const QString& caixa);

// A withdrawal (tipo "G") or a supply ("P") of a register.
struct LancamentoCaixa {
    QString tipo, fpg, obs, operador, caixa, filial;
    Currency valor;
};

// Records the row in one transaction under the register's lock, stamped with the
// server's date and time: an amount that is not above zero, and a withdrawal above
// what the register holds in its form (read again under the lock, so two
// withdrawals never spend the same money and no closing slips in between), are
// refused (RecusaCaixa) and nothing is written. Answers the new row's NREG.
qint64 SangriaSuprimento(db::Connection& conexao, const LancamentoCaixa& lancamento);

extern const char* const MsgDigiteValor;
extern const char* const MsgValorMaior;

} // namespace nvx::cash
