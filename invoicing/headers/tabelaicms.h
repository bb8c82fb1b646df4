#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

// The state ICMS rate file published on the update server and its application to
// TABICMS. The file is read and checked whole before anything is written, so that a
// damaged or tampered file never leaves the table half changed.
namespace nvx::db {
class Connection;
}

namespace nvx::invoicing {

struct LinhaICMS {
    QString estado;       // two letters
    double interna = 0;   // ALIQINT, percent
    double interestadual = 0; // ALIQ, percent
};

// Whether a rate is one TABICMS may hold: from 0 to 100 percent.
bool AliquotaICMSValida(double aliquota);

// The lines of the rate file in fixed columns (state 1-2, internal rate 3-7,
// interstate rate 8-12, "." as decimal point whatever the locale). Blank lines are
// passed over. Throws std::runtime_error "Tabela de ICMS inválida na linha " + number
// on the first line that is not a two-letter state with two rates from 0 to 100, or
// when the file cannot be read.
std::vector<LinhaICMS> LeTabelaICMS(const QString& caminho);

// In one transaction: every line's state row takes its rates (a state missing from
// the table is passed over), the row "EX" takes 4 and 4, and VER_IMPOSTOS.DTICMS the
// date of the version. `progresso` is told after each line (done, total).
void AplicaTabelaICMS(db::Connection& c, const std::vector<LinhaICMS>& linhas, const QDate& versao,
                      const std::function<void(int, int)>& progresso = {});

} // namespace nvx::invoicing
