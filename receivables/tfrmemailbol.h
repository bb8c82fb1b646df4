#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QTableView;

namespace nvx::receivables {

// "Boletos": the e-mails built by the boleto issue, one row of the work list
// MalaDir per customer with its own PDF ("S" to send, "E" sent, "R" not sent),
// sent from here one by one through one e-mail form for the whole run.
class TFrmEmailBol : public core::TFrmModFiltro {
public:
    explicit TFrmEmailBol(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QLabel* Total;
    QLabel* QtEnv;

    int Qtde = 0;       // rows marked to send
    int QtEmails = 0;   // rows built
    int QtEnviados = 0; // rows sent by the last run

    // The current row marked or unmarked.
    void DBGrid1DblClick();
    // "&Enviar": every row marked "S", in list order.
    void BtnImpClick();

protected:
    // "&Desmarcar" clears every mark, "&Todos" marks every row.
    void BtnVisClick(QObject* Sender) override;

private:
    void mostraQtde();
};

} // namespace nvx::receivables
