#pragma once
// The CNAB 400 remittance file of bank 756 (Bancoob), built from values alone.
#include "receivables/remessas/dadosremessa.h"
#include "receivables/remessas/entradaremessa.h"

#include <QByteArray>
#include <QList>

namespace nvx::receivables {

// The header, one detail per entry and the trailer. The header spells
// "COBRANÇA" with the Windows-1252 "Ç" (0xC7) at position 18, which the file's
// last guard lets through (PosicaoCedilha756). A value that does not fit its
// field is refused (cobranca::EcbCobranca) naming the title and the field.
QList<QByteArray> RegistrosRemessa756(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas);

inline constexpr int PosicaoCedilha756 = 18;

} // namespace nvx::receivables
