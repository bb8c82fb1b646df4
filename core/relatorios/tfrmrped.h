#pragma once
#include "core/relatorios/tfrmrelpedido.h"

#include <QHash>

namespace nvx::core {

// "Pedido": the items of AuxPed with list price and discount. The second column is
// the product's stock location in the branch under "Localiz" when the system row
// prints locations (IMP_LOCALIZADOR), else the publisher's short name under "Editora".
class TFrmRPed : public TFrmRelPedido {
public:
    explicit TFrmRPed(QWidget* parent = nullptr);

protected:
    // Without the discount and with the net price: the variant TFrmRPed2.
    TFrmRPed(bool precoLiquido, QWidget* parent);

private:
    bool localizador_ = false;
    QHash<QString, QString> locais_;
    QString segunda_;
    double qtde_ = 0, valor_ = 0;
};

} // namespace nvx::core
