#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Livros Reservados": one line per reserved item with the branch's stock, the
// order's customer under it (left out when the report is for one customer), and the
// total reserved.
class TFrmRlvres : public core::TFrmModRel {
public:
    // `reserva`: the rows of AbreReservados; `tit`: the heading under the company's.
    TFrmRlvres(db::DataSet& reserva, const QString& titulo, const QString& tit, bool umCliente,
               QWidget* parent = nullptr);
};

} // namespace nvx::orders
