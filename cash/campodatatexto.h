#pragma once
#include <QDate>

class QLineEdit;
class QWidget;

namespace nvx::cash {

// The date fields of the cash lists: typed as "dd/mm/aaaa" (or with a two-digit
// year), and blank for no date.

QLineEdit* CriaCampoData(QWidget* pai, const char* nome, const char* dica = nullptr);

// The date of the field into `data`: invalid for a blank field; false for a text
// that is not a date.
bool LeData(const QLineEdit* campo, QDate& data);

// "Data inválida", for a field that holds no date.
void DataInvalida();

} // namespace nvx::cash
