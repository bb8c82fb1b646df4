#pragma once
#include <QString>

#include <functional>

// The three ways the issuing service prints a SAT coupon file, each after
// choosing the receipt and naming the device library.
namespace nvx::sat {

class TNvSAT;
class TNvSATExtratoBase;

// The sale receipt of the sale file.
void ImprimirExtratoVendaSAT(TNvSAT& sat, TNvSATExtratoBase& extrato, const QString& nomeDLL,
                             const QString& arquivoVenda);

// The cancellation receipt: the sale file, the cancellation derived from it,
// then the cancellation file.
void ImprimirExtratoCancelamentoSAT(TNvSAT& sat, TNvSATExtratoBase& extrato, const QString& nomeDLL,
                                    const QString& arquivoVenda, const QString& arquivoCancelamento);

// The sale receipt written as PDF (for e-mail): `paraPDF` sets the banded
// receipt to export PDF once the coupon is loaded.
void ExportarExtratoVendaSATPDF(TNvSAT& sat, TNvSATExtratoBase& extrato, const QString& nomeDLL,
                                const QString& arquivoVenda, const std::function<void()>& paraPDF);

} // namespace nvx::sat
