#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/base/currency.h"

#include <QDate>

class QLabel;
class QLineEdit;

namespace nvx::receivables {

// The interest and fine of one title paid on `baixa`: interest `juros` percent a day
// on `valor` for each day late (none when paid on or before the base date), and the
// fine `multa` percent of `valor` once the base date has passed.
struct MultaJuros {
    Currency juros, multa, total;
};
MultaJuros CalculaMultaJuros(Currency valor, const QDate& base, const QDate& baixa, double juros, double multa);

// "Cálculo de Multa e Juros": the caller fills the inputs, shows it modally and on OK
// reads Valor() and Juros + Multa.
class TFrmJuros : public nvx::core::TFrmPerg {
public:
    explicit TFrmJuros(QWidget* parent = nullptr);

    QLineEdit* DBData;
    QLabel* LblValor;
    QLineEdit* DBValor;
    QLineEdit* DBDtBaixa;
    QLineEdit* DBJuros;
    QLineEdit* DBMulta;
    QLabel* LblJuros;
    QLabel* LblMulta;
    QLabel* LblTotal;

    Currency Juros, Multa, vlPgto;

    // Fills the inputs as the write-off screens do.
    void Prepara(const QDate& base, Currency valor, const QDate& baixa, double juros, double multa);
    // The value written off, as typed.
    Currency Valor() const;
    // Recomputes the results from the inputs; false, leaving them, while an input is
    // not a number or a date.
    bool Calc();

protected:
    void BtnOKClick() override;
    void formShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The field's own message when its text is not what it holds; empty when it is.
    QString Invalido(QLineEdit* campo) const;
    // False, after the field's message and with the focus on it, while it is invalid.
    bool Confere(QLineEdit* campo);
};

} // namespace nvx::receivables
