#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QDate;
class QDateEdit;

namespace nvx::db {
class Query;
}

namespace nvx::stock {

// The single adjustments ("G" and "H") of every branch whose header is dated from
// `inicio` through `fim` (the whole last day), item by item, in number order.
void AbreAjustesEfetuados(db::Query& q, const QDate& inicio, const QDate& fim);

// "Ajustes Efetuados": the criteria of the adjustments report, a period.
class TFrmCAjest : public core::TFrmModFiltro {
public:
    explicit TFrmCAjest(QWidget* parent = nullptr);

    QDateEdit *EdtInicio, *EdtFim;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::stock
