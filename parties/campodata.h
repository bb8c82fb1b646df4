#pragma once

class QDateEdit;
class QVariant;
class QWidget;

namespace nvx::parties {

// A date edit for a date column that may be empty: its lowest date (01/01/1900),
// shown blank, stands for no date.
QDateEdit* CriaCampoData(QWidget* pai, const char* nome);
// The date shown; null for the blank one.
QVariant DataDoCampo(const QDateEdit* campo);
// Shows `valor`; blank for a null or invalid date.
void MostraData(QDateEdit* campo, const QVariant& valor);

} // namespace nvx::parties
