#pragma once
// The bank list of the remittance screens: the boleto settings rows of the working
// branch by code, each item carrying the row's name, account, agreement, carteira
// and variação.
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::receivables {

struct ItemSetBol {
    QString codigo, nome, conta, convenio, carteira, variacao;
};

// Refills the list with the branch's rows, none chosen.
void CarregaSetBol(QComboBox* lista);
// The row chosen; every text empty when none.
ItemSetBol SetBolEscolhido(const QComboBox* lista);
// The chosen row on the screen: its name, "Conta: " + account and, where the screen
// has them, agreement, carteira and variação. Nothing changes when none is chosen.
void MostraSetBol(const QComboBox* lista, QLabel* nome, QLabel* conta, QLineEdit* convenio = nullptr,
                  QLineEdit* carteira = nullptr, QLineEdit* variacao = nullptr);

} // namespace nvx::receivables
