#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/query.h"
#include <QDate>

namespace nvx::exchange::webshop {

// The web-shop orders of one status placed in a period, by shop number: date, order,
// shop number, customer, state, payment form and value, with their count and total.
class TFrmRPendSite : public core::TFrmModRel {
public:
    TFrmRPendSite(const QString& titulo, int status, const QString& nomeStatus, const QDate& inicio, const QDate& fim,
                  QWidget* parent = nullptr);

    bool vazio() { return pedidos_.isEmpty(); }

    QString tit, subtitulo, periodo;

private:
    db::Query pedidos_;
};

} // namespace nvx::exchange::webshop
