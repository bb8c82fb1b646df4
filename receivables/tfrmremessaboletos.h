#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/base/currency.h"

#include <QVariantMap>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;

namespace nvx::receivables {

class TFrmUtilBoletos;

// The base of the screens that send boletos the program printed to the bank for
// registration: the bank list, the hand-over of the chosen boletos to the boleto
// facade, which writes, numbers and marks the file, and the list of what was sent.
// Each screen owns its facade, created when shown and freed when closed.
class TFrmRemessaBoletos : public core::TFrmModFiltro {
public:
    explicit TFrmRemessaBoletos(QWidget* parent = nullptr);
    ~TFrmRemessaBoletos() override;

    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QLabel* Conta;
    QPushButton* BtnFiltrar;
    QPushButton* BtnOK; // "&Arquivo"

    // The facade of the screen while it is shown.
    TFrmUtilBoletos* boletos() const { return boletos_.get(); }

    virtual void BtnFiltrarClick() = 0;
    virtual void BtnOKClick() = 0;

protected:
    void formShow() override;
    void formClose() override;

    // The settings code chosen; empty after "Selecione o Banco/Carteira" when none.
    QString bancoEscolhido();
    // The boletos still to send of the chosen bank, appended to a condition over
    // "movfin m" and "cliforn c": by boleto, open, not due before today, not sent,
    // and for bank 341 with a bank number beginning with the carteira.
    QString pendentes(QVariantMap& parametros);
    // The count and sum of the rows of `condicao`.
    std::pair<int, Currency> total(const QString& condicao, const QVariantMap& parametros);
    // The rows of `condicao` in the data module's Bol, with the customer's name.
    bool abreBoletos(const QString& condicao, const QVariantMap& parametros, const QString& colunas = QString());
    // Hands the work list to the facade, shown modally; true once it wrote the file,
    // whose line of the list ("file - Arquivo: number") is kept then.
    bool entrega(int qtde, double valor);
    // The boleto list of the work list under the two headings, with the copies chosen.
    void relatorio(const QString& tit, const QString& tit2);
    // "CODIGO  NOME" of the bank chosen.
    QString bancoETitulo() const;

    QGridLayout* criterios;
    QString linhaArquivo; // the list's line of the last file written

private:
    std::unique_ptr<TFrmUtilBoletos> boletos_;
};

} // namespace nvx::receivables
