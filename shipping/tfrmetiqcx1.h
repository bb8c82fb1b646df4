#pragma once
// The half-page box label on Letter paper: recipient, invoice and the sender block,
// with texts set by the caller, one label per row of the address-label buffer.
#include "core/forms/tfrmmodrel.h"

#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmEtiqCx1 : public nvx::core::TFrmModRel {
public:
    explicit TFrmEtiqCx1(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

    // The label's texts, read when it prints.
    QString NOME, ENDERECO, CEPCIDUF, NFISCAL;
    QString LblNome, LblEnd, LblCepCidUF;
    QString QRLabel3 = QStringLiteral("Caixa 1/1");

    nvx::report::ReportBand* Etiqueta;
};

} // namespace nvx::shipping
