#pragma once
#include "core/forms/tfrmbase.h"

#include <QDate>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QPushButton;
class QWidget;

// The fields the invoice headers build alike: a named text field, money and dates
// typed in text fields, and the OK/Cancel row.
namespace nvx::invoicing {

// A text field named `nome`, at most `maximo` characters (0: no limit).
QLineEdit* CriaEdicao(QWidget* pai, const char* nome, int maximo = 0, const QString& padrao = QString());
// The value typed, "1.234,56" or "1234.56"; 0 when it is no number.
double ValorDoCampo(const QLineEdit* campo);
// The date typed "dd/mm/yyyy"; invalid when empty or not a date.
QDate DataDoCampo(const QLineEdit* campo);
void PoeData(QLineEdit* campo, const QDate& data);
// The row of the buttons "&OK" and "&Cancelar", right-aligned.
QWidget* CriaBotoesConfirmacao(QWidget* pai, QPushButton*& ok, QPushButton*& cancelar);

// The base of the header dialogs: the process title and its glyph button on top.
class TFrmCabecalho : public core::TFrmBase {
public:
    explicit TFrmCabecalho(QWidget* parent = nullptr) : TFrmBase(parent) {}

protected:
    // The dialog's column layout with the title row already in it.
    QVBoxLayout* CriaMoldura(QToolButton*& botao, QLabel*& titulo);
};

} // namespace nvx::invoicing
