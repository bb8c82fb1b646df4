#pragma once
#include <QDate>
#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace nvx::cash {

struct CriteriosVendas;

// What the criteria screens of the sales reports share.

// The period "Período" ... "até": two date fields in row `linha` of `g`, both at the
// server's date.
struct CampoPeriodo {
    QLineEdit* inicio = nullptr;
    QLineEdit* fim = nullptr;

    static CampoPeriodo cria(QWidget* corpo, QGridLayout* g, int linha, const char* nomeInicio, const char* dicaInicio,
                             const char* nomeFim, const char* dicaFim);
    // The same with the usual hints, "Digite a data inicial" and "Digite a data final".
    static CampoPeriodo cria(QWidget* corpo, QGridLayout* g, int linha, const char* nomeInicio = "dtInicio",
                             const char* nomeFim = "dtFim");
    // The period into `c`; "Data inválida" with the focus on the date that does not read.
    bool le(CriteriosVendas& c) const;
    // As le(), and "A data final é anterior à inicial" with the focus on the end when
    // it comes before the start.
    bool leOrdenado(CriteriosVendas& c) const;
    // "01/03/2024 a 31/03/2024", as typed.
    QString texto() const;
};

// The rows of a code table (CODIGO, NOME: "VENDEDOR", "TIPO_CLIENTE") as "code -
// name" with their code as data, after an empty first entry for none.
void PreencheCodigos(QComboBox* combo, const char* tabela);
// The chosen row's name; empty for none.
QString NomeEscolhido(const QComboBox* combo);
void PreencheVendedores(QComboBox* combo);
// The chosen salesperson's name; "Todos os vendedores" for none.
QString NomeVendedorEscolhido(const QComboBox* combo);

// "Editora:" with the code `EdtEdit`, its button `BtnEditora` "&E" and the name
// `LblEditora` ("Todas as editoras"), in row `linha` of `g`.
void CriaCampoEditora(QWidget* corpo, QGridLayout* g, int linha, QLineEdit*& codigo, QToolButton*& botao,
                      QLabel*& nome);
// A publisher code of 6 characters that names a supplier shows its name; any other
// code leaves the label as it is (the filter still applies the typed code).
void MostraNomeEditora(const QLineEdit* codigo, QLabel* nome);
// Opens the supplier registry to choose a publisher: the chosen one's code and name
// go to the fields, and the focus to the code.
void EscolheEditora(QWidget* tela, QLineEdit* codigo, QLabel* nome);
// CriaCampoEditora with its handlers on screen `tela`: the name follows the typed code
// (MostraNomeEditora) and the button chooses one (EscolheEditora).
void CriaCampoEditoraLigado(QWidget* tela, QWidget* corpo, QGridLayout* g, int linha, QLineEdit*& codigo,
                            QToolButton*& botao, QLabel*& nome);

// The server's date; the workstation's when no server clock is running.
QDate DataDoServidor();

// A column of the company's record, trimmed; blank when the record is not open.
QString ColunaEmpresa(const char* coluna);

} // namespace nvx::cash
