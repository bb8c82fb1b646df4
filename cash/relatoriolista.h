#pragma once
#include "core/forms/listarelatorio.h"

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

// The subtitle of a list opened from the cash screen: "Caixa: " + register +
// " - Fechamento: " + closing, either alone, or empty when neither is set.
QString SubtituloCaixa(const QString& caixa, const QString& fechamento);

} // namespace nvx::cash
