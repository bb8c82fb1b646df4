#pragma once
#include "core/relatorios/tfrmrelpedido.h"

#include <QHash>

namespace nvx::core {

// "Produtos Disponíveis para Devolução": the rows of AxDevFF that can go back to a
// supplier, landscape, with each product's stock location in the branch.
class TFrmRDev : public TFrmRelPedido {
public:
    explicit TFrmRDev(QWidget* parent = nullptr);

    QString TitForn = QStringLiteral("Fornecedor:"); // the supplier's name

private:
    QHash<QString, QString> locais_;
    QString local_;
    double qtde_ = 0;
};

} // namespace nvx::core
