#pragma once
#include <QHash>
#include <QString>

// The payment forms (FPG) as the invoicing of stored orders reads them: name, debit or
// credit, whether the form is a receivable and its account.
namespace nvx::invoicing {

struct FormaPagamento {
    QString codigo, nome, dc, conta;
    bool ctarec = false;
};

class FormasPagamento {
public:
    // Every row of FPG, read once on the data module's connection.
    FormasPagamento();
    // The form of `codigo`; an empty form (not a receivable) for an unknown code.
    FormaPagamento forma(const QString& codigo) const { return formas_.value(codigo.trimmed()); }

private:
    QHash<QString, FormaPagamento> formas_;
};

// The data module's payment-form table (opened when closed) on `codigo`, as the
// document builder reads the order's form.
void PosicionaFormaPagamento(const QString& codigo);

} // namespace nvx::invoicing
