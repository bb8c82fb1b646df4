/*
 * Runs the fixed call sequences that print or export a SAT coupon on a TNvSAT supplied by the
 * caller. Each starts with carregaVenda, which sets up the component and loads the sale; an error
 * raised while loading stops the sequence before anything is printed.
 */
#include "fiscal/printing/sat/sequenciassat.h"
#include "fiscal/printing/sat/tnvsat.h"

namespace nvx::sat {

namespace {

// The receipt linked, the library named, the documents cleared and the sale read.
void carregaVenda(TNvSAT& sat, TNvSATExtratoBase& extrato, const QString& nomeDLL, const QString& arquivoVenda,
                  bool limpaCancelamento = false)
{
    sat.SetExtrato(&extrato);
    sat.SetNomeDLL(nomeDLL);
    sat.CFe().Clear();
    if (limpaCancelamento)
        sat.CFeCanc().Clear();
    sat.CFe().LoadFromFile(arquivoVenda);
}

} // namespace

void ImprimirExtratoVendaSAT(TNvSAT& sat, TNvSATExtratoBase& extrato, const QString& nomeDLL,
                             const QString& arquivoVenda)
{
    carregaVenda(sat, extrato, nomeDLL, arquivoVenda);
    sat.ImprimirExtrato();
}

void ImprimirExtratoCancelamentoSAT(TNvSAT& sat, TNvSATExtratoBase& extrato, const QString& nomeDLL,
                                    const QString& arquivoVenda, const QString& arquivoCancelamento)
{
    carregaVenda(sat, extrato, nomeDLL, arquivoVenda, true);
    // The order matters: the derivation needs the sale just loaded, and the cancellation file is
    // read on top of its result.
    sat.CFe2CFeCanc();
    sat.CFeCanc().LoadFromFile(arquivoCancelamento);
    sat.ImprimirExtratoCancelamento();
}

void ExportarExtratoVendaSATPDF(TNvSAT& sat, TNvSATExtratoBase& extrato, const QString& nomeDLL,
                                const QString& arquivoVenda, const std::function<void()>& paraPDF)
{
    carregaVenda(sat, extrato, nomeDLL, arquivoVenda);
    // An empty function is skipped, and the receipt is then printed with its current settings.
    if (paraPDF)
        paraPDF();
    sat.ImprimirExtrato();
}

} // namespace nvx::sat
