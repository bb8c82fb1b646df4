#pragma once
#include "shipping/tfrmetiqav.h"

namespace nvx::shipping {

// "Etiquetas Térmicas": the loose-label screen printing three across on the thermal
// label printers; the buffer keeps its rows after printing.
class TFrmEtiqCB : public TFrmEtiqAv {
public:
    explicit TFrmEtiqCB(QWidget* parent = nullptr);

    QFrame* PnlImpressora;
    QComboBox* ModCB;

    // The model indexes of ModCB.
    enum Modelo { ArgoxTT = 0, ArgoxPlus = 1, ZebraCodBarras = 2, ZebraPreco = 3, Bematech = 4 };

protected:
    void imprime() override;
};

} // namespace nvx::shipping
