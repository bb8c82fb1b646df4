#pragma once
// The bank fields of the screens that write the program's own instalment files to
// the bank: the settings row with its name and account, "Convênio", "Carteira",
// "Variação", the collection kind, "Com Protesto" and the file with its picker.
#include "receivables/remessas/dadosremessa.h"
#include "receivables/remessas/remessaparcelas.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

class CamposBanco {
public:
    QComboBox* DBSetBol = nullptr;
    QLabel* LblSetBol = nullptr;
    QLabel* Conta = nullptr;
    QLineEdit* Convenio = nullptr;
    QLineEdit* Carteira = nullptr;
    QLineEdit* Variacao = nullptr;
    core::GrupoRadio* Cobranca = nullptr;
    QCheckBox* Protesto = nullptr;
    QLineEdit* NomeArq = nullptr;
    QPushButton* BtnSelArq = nullptr;

    // The settings row's name, account, agreement, carteira and variação shown.
    void DBSetBolChange();

protected:
    // Creates the fields in `g`, the file picker filling NomeArq, and the refresh of
    // the row's fields when another is chosen.
    void criaCamposBanco(QWidget* pai, QGridLayout* g);
    // What the records take from the fields.
    CamposParcelas camposParcelas() const;
    // The file named (trimmed) and the settings row `codigo` with the company and the
    // server's date; false after the message when no file is named or the row is gone.
    bool dadosDoArquivo(const QString& codigo, QString* nome, DadosRemessa* dados) const;
};

// A caption and a line edit named `nome` at (linha, coluna) of `g`.
QLineEdit* CampoRotulado(QWidget* pai, QGridLayout* g, int linha, int coluna, const char* nome, const char* rotulo);
// "..." at (linha, coluna) of `g`: a text file chosen into `destino`.
QPushButton* SeletorArquivo(QWidget* pai, QGridLayout* g, int linha, int coluna, const char* nome, QLineEdit* destino);

} // namespace nvx::receivables
