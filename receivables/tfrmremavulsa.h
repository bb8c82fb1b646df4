#pragma once
#include "receivables/tfrmremessaboletos.h"

class QLineEdit;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::receivables {

// "Boleto Bancário": the printed boletos not yet sent of one order, invoice or
// customer, marked one by one and handed to the facade for the bank's file. The
// marks live in a column of the screen's own copy of the list, never in the
// instalments.
class TFrmRemAvulsa : public TFrmRemessaBoletos {
public:
    explicit TFrmRemAvulsa(QWidget* parent = nullptr);
    ~TFrmRemAvulsa() override;

    QLineEdit* EdtPed;
    QLineEdit* EdtNF;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    core::ListaMarcacao* Lista; // the grid DBGrid1 with the mark "Arq"
    QPushButton* BtnTodos;
    QLabel* LblQtde;
    QLabel* LblValor;

    void BtnFiltrarClick() override;
    void BtnOKClick() override;
    void DBCFChange();
    void BtnCFClick();

protected:
    void formClose() override;
    void BtnVisClick(QObject* Sender) override;

private:
    void mostraMarcados();
    bool preencheMarcados();
};

} // namespace nvx::receivables
