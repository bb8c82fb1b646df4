#pragma once
#include "receivables/tfrmremessaboletos.h"

class QLineEdit;

namespace nvx::receivables {

// "Remessa de Boletos impressos p/ Banco": every printed boleto of one bank issued in
// a period and not yet sent, handed to the facade for the bank's file.
class TFrmRemessa : public TFrmRemessaBoletos {
public:
    explicit TFrmRemessa(QWidget* parent = nullptr);

    QLineEdit* DtInicio;
    QLineEdit* DtFim;
    QLabel* Qtde;
    QLabel* Valor;

    void BtnFiltrarClick() override;
    void BtnOKClick() override;

protected:
    void formShow() override;
    void BtnVisClick(QObject* Sender) override;

private:
    QString titulo() const;

    int qtde_ = 0;
    Currency valor_;
};

} // namespace nvx::receivables
