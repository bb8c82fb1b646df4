#pragma once
#include <QString>

namespace nvx::danfe {

// How quantities and unit prices are printed: by their count of decimals or by
// a float mask.
enum TDetFormato { tdetInteger, tdetMascara };

// The decimal rules of quantities and unit prices, owned by a report. The
// counts are clamped on writing: 0..4 for quantities, 0..10 for unit prices.
class TCasasDecimais {
public:
    TDetFormato Formato = tdetInteger;
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");

    // A quantity: the plain number when it is whole and decimals are not
    // forced; otherwise by the mask or the count of decimals.
    QString FormatarQuantidade(double valor, bool forcarDecimais = true) const;
    // A unit price by the mask or the count of decimals.
    QString FormatarValorUnitario(double valor) const;

    int qCom() const { return qCom_; }
    void SetqCom(int valor);
    int vUnCom() const { return vUnCom_; }
    void SetvUnCom(int valor);

private:
    int qCom_ = 2;
    int vUnCom_ = 2;
};

} // namespace nvx::danfe
