#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace nvx::cash {

// A customer code typed or picked: the code, the button "&C" that opens the customer
// registry as a picker without inclusion, and the label with the customer's name
// (the default text when no customer of that code; names follow from 6 characters).
struct CampoCliente {
    QLineEdit* DBCF = nullptr;
    QPushButton* BtnCL = nullptr;
    QLabel* LblCF = nullptr;
};
CampoCliente CriaCampoCliente(QWidget* pai, const char* semCliente);

// The name of the customer (kind "C") of the code; empty when none.
QString NomeCliente(const QString& codigo);

} // namespace nvx::cash
