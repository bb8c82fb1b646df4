#pragma once
#include "catalog/importacaousados.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::exchange::marketplace {

// A marketplace sheet as read: its range "DADOS", the column names from the first row.
using PlanilhaEV = catalog::PlanilhaUsados;

// What a marketplace sheet must hold: its first column, the columns read by name,
// those whose filled cells must be numbers and those whose filled cells must be dates.
struct LayoutPlanilhaEV {
    QString primeira;
    QStringList colunas;
    QStringList numericas;
    QStringList datas;
};

// The sales sheet ("Data de pagamento" first) and the collection sheet ("ID Estante" first).
const LayoutPlanilhaEV& LayoutVendasEV();
const LayoutPlanilhaEV& LayoutAcervoEV();

// Reads the sheet and checks it whole before anything is done with it. False with
// the reason in `erro`: not a workbook or no range "DADOS" ("O arquivo selecionado
// não é uma planilha válida ou não foi definida a área DADOS"), another first column
// ("Planilha com layout diferente da Estante Virtual."), a missing column or a cell
// that is no number or no date (the column and the sheet's row named).
bool LePlanilhaEV(const QString& arquivo, const LayoutPlanilhaEV& layout, PlanilhaEV& p, QString* erro);

// A cell as a number: a number, or a text with either decimal mark; `ok` false for
// any other text. An empty cell is 0.
double NumeroCelula(const QVariant& v, bool* ok = nullptr);
// A cell as a date: a date of the sheet, or a text "dd/mm/yyyy" (or "dd/mm/yy"),
// never by the workstation's settings; invalid otherwise.
QDate DataCelula(const QVariant& v);

// The help of "&Layout", line by line, the support telephone from the installation
// setting "Suporte/Telefone".
QString TextoLayoutEV();

} // namespace nvx::exchange::marketplace
