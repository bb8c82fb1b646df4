#pragma once
#include <QDate>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace nvx::fiscal_export::reports {

// The period fields of the fiscal reports, typed as "dd/mm/aaaa".

QLineEdit* CriaCampoData(QWidget* pai, const char* nome, const QDate& data);

// The period's row of a criteria grid: "Período:", the start, "a" and the end
// (`EdtInicio`, `EdtFim`), in row `linha`.
void CriaLinhaPeriodo(QWidget* pai, QGridLayout* grade, int linha, QLineEdit*& inicio, QLineEdit*& fim);

// Both dates of the period; false after "Data inválida." with the focus on the field
// that holds no date.
bool LePeriodo(QLineEdit* inicio, QLineEdit* fim, QDate& de, QDate& ate);

// "dd/mm/aaaa", as the period prints in the reports' titles.
QString TextoData(const QDate& data);

} // namespace nvx::fiscal_export::reports
