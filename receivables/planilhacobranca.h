#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace nvx::db {
class DataSet;
}

// The spreadsheet of the collection screens: a title, the period, the headings in row
// 4 and one row per list row from row 5, written as .xlsx. Codes and other texts are
// written as text (leading zeros kept), amounts as numbers with two decimals; each
// column as wide as its longest value.
namespace nvx::receivables {

struct ColunaPlanilha {
    QString campo, titulo;
    bool numero = false;  // an amount with two decimals
    bool inteiro = false; // a whole number
    bool data = false;    // a date
    // A text worked out from the row in place of the field's (`campo` then unused).
    std::function<QString(db::DataSet&)> calculo = {};
};

struct PlanilhaCobranca {
    QString titulo; // with the period in rows 1 and 2; none: the headings start the sheet
    // The row (from 0) of the headings; the list follows.
    int linhaCabecalho = 3;
    // The column (from 1) of the title and the period.
    int colunaTitulo = 2;
    QString periodo;
    std::vector<ColunaPlanilha> colunas;
    // An extra text column after the others: its heading and each row's text.
    QString tituloExtra;
    std::function<QString(db::DataSet&)> extra;
};

// Writes the visible rows of `linhas` to `arquivo`: first to a temporary name beside
// it, renamed over it once complete, so that a failure leaves no partial file.
// `progresso` gets the rows written and the total. False when it could not be written.
bool GravaPlanilhaCobranca(const QString& arquivo, db::DataSet& linhas, const PlanilhaCobranca& p,
                           const std::function<void(int, int)>& progresso = {});

} // namespace nvx::receivables
