#pragma once
#include <QString>

namespace nvx::db {
class Query;
}

namespace nvx::stock {

// The difference reports of the branch's stock-take, in the order of their choices.
enum class RelatorioBalanco { Folhas, EstoqueFolha1, EstoqueFolha2, Contagem1, Contagem2 };

inline bool ehComparacao(RelatorioBalanco r)
{
    return r == RelatorioBalanco::Folhas || r == RelatorioBalanco::EstoqueFolha1 || r == RelatorioBalanco::EstoqueFolha2;
}

// Opens the report's rows for the place, within the stock-take's kind, by publisher
// name and title (the publisher always left-joined). The comparisons give nbook,
// pos1, pos2, author, title, edition, ano, publisher, cst, nome: sheet 1 against
// sheet 2 where they differ, or stock against the sheet over exactly the rows the
// adjustment to that sheet changes (pos1 empty for a counted product without a stock
// row, pos2 empty for one not counted). The listings give the products counted (not
// 0) on the sheet: nbook, disp (the count), author, title, ano, edition, sellpr, di,
// publisher, subj1, cst, nome (the publisher), locest, isbn1.
// The report's title line: the comparison or sheet, the place and the kind label
// ("Estoque x Contagem 1 - LOJA - Tipo: Geral").
QString TituloRelatorioBalanco(RelatorioBalanco relatorio, bool deposito, const QString& tipo);

void AbreRelatorioBalanco(db::Query& q, const QString& filial, bool deposito, RelatorioBalanco relatorio);

} // namespace nvx::stock
