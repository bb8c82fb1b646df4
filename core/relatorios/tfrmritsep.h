#pragma once
#include "core/relatorios/tfrmrelpedido.h"

#include <QHash>

namespace nvx::core {

// "Itens a Separar": the lines of AUXPEDFF with the quantity still to separate and
// the product's stock location in the branch, for the party on CF. The caller sets
// `titulo` ("Nº: " and the order number), DtEmissao ("Data: " and the date), the
// salesperson, the delivery and carrier labels and the notes.
class TFrmRItSep : public TFrmRelPedido {
public:
    explicit TFrmRItSep(QWidget* parent = nullptr);

    QString Vendedor;
    QString Transp;

    // The sums of the run: the quantity of every line and the quantity to separate
    // of the lines that have one (above 0).
    double totalQtde() const { return qtde_; }
    double totalSeparar() const { return separar_; }

protected:
    // As the report starts: sums back to 0, the locations of the lines read at once,
    // the party's address from its record when the caller gave none.
    void QRBeforePrint();
    // Each line: its sums and its location.
    void DetailBand1BeforePrint();

private:
    QHash<QString, QString> locais_;
    QString local_;
    double qtde_ = 0, separar_ = 0;
};

} // namespace nvx::core
