#pragma once
// The enumerations of the label-printer engine: languages, units, resolutions and field options.

namespace nvx::labels {

enum TNvETQModelo { etqNenhum, etqPpla, etqPplb, etqZPLII, etqEpl2 };
enum TNvETQUnidade { etqMilimetros, etqPolegadas, etqDots, etqDecimoDeMilimetros };
enum TNvETQDPI { dpi203, dpi300, dpi600 };
enum TNvETQOrientacao { orNormal, or270, or180, or90 };
enum TNvETQBarraExibeCodigo { becPadrao, becSIM, becNAO };
enum TNvETQBackFeed { bfNone, bfOn, bfOff };
enum TNvETQOrigem { ogNone, ogTop, ogBottom };
enum TNvETQPaginaCodigo { pceNone, pce437, pce850, pce852, pce860, pce1250, pce1252 };

} // namespace nvx::labels
