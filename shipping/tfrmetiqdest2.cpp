#include "shipping/tfrmetiqdest2.h"

namespace nvx::shipping {

namespace {

// The 100 x 75 mm label: the fields closer together, in smaller fonts.
const TFrmEtiqDest::Medidas& medidasPequenas()
{
    static const TFrmEtiqDest::Medidas m{
        100, 75,
        {6.9, 4.8, 87.3, 9.5, 12, true},     // NOME
        {16.1, 4.8, 87.3, 8.5, 11, false},   // ENDERECO
        {24.6, 4.8, 87.3, 4.8, 11, false},   // BAIRRO
        {29.1, 4.8, 30.2, 4.8, 11, false},   // CEP
        {33.6, 4.8, 87.3, 4.8, 11, false},   // CIDADE - ESTADO
        {39.4, 4.8, 87.3, 5.0, 11, true},    // carrier
        {44.5, 4.8, 16.0, 5.0, 11, true},    // "NF:"
        {44.5, 21.7, 30.0, 5.0, 11, true},   // NF
        {44.5, 52.1, 43.4, 5.0, 11, true},   // CAIXA
        {50.5, 4.8, 20.0, 4.5, 10, false},   // "CEP:"
        {51.1, 51.9, 35.0, 4.5, 10, false},  // "Nota Fiscal:"
        {55.6, 4.2, 37.8, 15.9, 0, false},   // postal-code barcode
        {55.6, 51.9, 40.2, 15.9, 0, false},  // invoice barcode
    };
    return m;
}

} // namespace

TFrmEtiqDest2::TFrmEtiqDest2(nvx::db::DataSet& malaDir, QWidget* parent)
    : TFrmEtiqDest(malaDir, medidasPequenas(), parent)
{
    setObjectName(QStringLiteral("FrmEtiqDest2"));
}

} // namespace nvx::shipping
