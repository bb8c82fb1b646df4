#pragma once
#include "core/forms/listarelatorio.h"
#include "platform/base/currency.h"

#include <QString>

namespace nvx::cash {

// The cash lists are the shared banded lists of the screen kit.
using core::ColunaLista;
using core::ColunasLista;
using core::DataDoCampo;
using core::SaidaRelatorio;
using core::TextoDoCampo;
using core::TitulosLista;
using core::ValorDoCampo;

// A bold text of `banda`, read when it prints, or fixed; right-aligned for figures.
report::ReportElement& TextoNegrito(report::ReportBand& banda, const QString& nome, const QRectF& lugar,
                                    report::ReportElement::ValueFn valor, bool direita = false);
report::ReportElement& TextoNegrito(report::ReportBand& banda, const QString& nome, const QRectF& lugar,
                                    const QString& texto, bool direita = false);
// Money as the lists print it: "###,##0.00".
QString TextoDinheiro(Currency v);
// A quantity as the lists print it: "###,##0". Both read their pattern once and may
// be called from several threads at once (a long listing's rows made in parallel).
QString TextoQuantidade(qint64 q);

// The subtitle of a list opened from the cash screen: "Caixa: " + register +
// " - Fechamento: " + closing, either alone, or empty when neither is set.
QString SubtituloCaixa(const QString& caixa, const QString& fechamento);

} // namespace nvx::cash
