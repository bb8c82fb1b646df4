#pragma once
#include "platform/base/currency.h"

#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
}

// Paying a customer's open store credit back: the credit document (a sale return's or
// a cancelled quote's) found by its number, and the refund written whole in one
// transaction: the credit spent, the two cash-book rows, the financial row and the log.
namespace nvx::cash {

// An open credit document: nothing of it written off yet.
struct DocumentoCredito {
    int ndoc = 0;
    bool orcamento = false; // a cancelled quote's ("O"), else a sale return's
    Currency valor;         // the document's value (VLNF)
    Currency saldo;         // its balance (CREDITO)
    QString cliforn, nome;
    int nf = 0;             // the return's invoice; below 1 when none
    int nped = 0;
    // The greatest refund offered: the smaller of value and balance.
    Currency maximo() const { return valor < saldo ? valor : saldo; }
};

std::optional<DocumentoCredito> AchaDocumentoCredito(db::Connection& c, int ndoc, bool orcamento);

// The refund's descriptions: cash-book row 1 ("C", "CL"), row 2 ("D", the form) and
// the financial row (cut to 70 characters).
struct DescricoesEstorno {
    QString caixaCredito, caixaDebito, financeiro, ndocto;
};
DescricoesEstorno DescricoesDoEstorno(const DocumentoCredito& d, const QString& fpg);

// Refunds `valor` of the document in the form `fpg` from register `caixa` of branch
// `filial`. Raises RecusaCaixa with the user's message and writes nothing when the
// amount passes the document's value or balance by more than 0,01, when the user
// lacks the right ROTCX, or when the credit was spent meanwhile.
void EstornaCredito(db::Connection& c, const DocumentoCredito& d, const QString& fpg, Currency valor,
                    const QString& caixa, const QString& filial);

} // namespace nvx::cash
