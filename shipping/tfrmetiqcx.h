#pragma once
// The box label with sender on Letter paper, half a page per label.
#include "core/forms/tfrmmodrel.h"

#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmEtiqCx : public nvx::core::TFrmModRel {
public:
    // One label per row of the buffer; the caller sets the three sender lines.
    explicit TFrmEtiqCx(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

    // The sender lines, read when the labels print.
    QString LblNome, LblEnd, LblCepCidUF;
};

} // namespace nvx::shipping
