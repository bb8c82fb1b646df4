#pragma once
// The delivery waybill on A4, half a page per order, framed: the company's letterhead,
// addressee, carrier, volumes, invoice and the receiver's lines.
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmMinuta : public nvx::core::TFrmModRel {
public:
    // One waybill per row of the buffer (one row per order); the workstation's letterhead
    // picture, when it loads, goes beside the company lines.
    explicit TFrmMinuta(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);
};

} // namespace nvx::shipping
