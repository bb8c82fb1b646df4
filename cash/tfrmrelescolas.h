#pragma once
#include "cash/analises/listagens.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Relatório das escolas" (landscape): under the logo, "Relatório das Escolas" and
// the salesperson's name `QRVendedor`, per city a framed block per school with its
// subjects, address, code, telephone and contact, and six empty month cells of the
// semester to be filled in by hand; the company's footer text on every page.
class TFrmRelEscolas : public core::TFrmModRel {
public:
    TFrmRelEscolas(const std::vector<Escola>& escolas, bool segundoSemestre, QWidget* parent = nullptr);

    QString QRVendedor;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
