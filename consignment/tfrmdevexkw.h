#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace nvx::consignment {

// "Produtos em Exame/Consignação": every salesperson's open exam items up to a date
// returned in one run, one exam return each, numbered from the number chosen.
class TFrmDevExKW : public core::TFrmModFiltro {
public:
    explicit TFrmDevExKW(QWidget* parent = nullptr);
    ~TFrmDevExKW() override;

    QLineEdit* dtFim;
    QLineEdit* PedInicial;
    QLabel* Vendedor;
    QProgressBar* Barra;

    db::Query ResExame;

    void BtnVisClick(QObject* Sender) override;
    void BtnImpClick();

private:
    // Posts the exam return of `cliforn` numbered from `numero` up (0: the counter's
    // next number); the number it got, 0 when it was not posted (the order screen told
    // why), -1 when nothing of the salesperson is open any more.
    int devolve(const QString& cliforn, int numero);

    // The limit of the last list: "&Devolver" works on that list.
    QDate limite_;
};

} // namespace nvx::consignment
