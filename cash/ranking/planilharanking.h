#pragma once
#include <QString>

namespace nvx::cash {

struct Ranking;

// The product ranking as an .xlsx workbook: the title and the shop in C1 and C2, the
// column heading in row 3 (A1:D3 bold), then each ranked product that did not net to 0
// units, numbered 1, 2, 3 ..., its ISBN as text and its average price truncated to
// two decimals. The workbook is written under a temporary name in the same folder
// and put in place when complete: false, with no file left, when it could not be.
bool gravaPlanilhaRanking(const QString& caminho, const Ranking& ranking, const QString& periodo,
                          const QString& cnpj, const QString& razaoSocial);

} // namespace nvx::cash
