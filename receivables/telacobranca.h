#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

class QComboBox;
class QPushButton;
class QGridLayout;
class QLabel;
class QWidget;
class QLineEdit;
class QTableView;
class QVBoxLayout;

namespace nvx::core {
class ListaMarcacao;
}
namespace nvx::db {
class DataSet;
}

// What the collection screens share on their criteria and lists: the default period,
// the active agents, the filtering into the marked list, and the saving steps.
namespace nvx::receivables {

// One criterion of a collection screen: its caption in row 0 and the control `w`,
// named `nome`, under it in row 1 of column `col`.
template <class W>
W* CampoCriterio(QGridLayout* g, W* w, const char* nome, const char* titulo, int col);
void PoeCriterio(QGridLayout* g, QWidget* w, const char* nome, const char* titulo, int col);
template <class W>
W* CampoCriterio(QGridLayout* g, W* w, const char* nome, const char* titulo, int col)
{
    PoeCriterio(g, w, nome, titulo, col);
    return w;
}

// The workstation's date less 90 days and the workstation's date.
void PeriodoPadrao(QLineEdit* inicio, QLineEdit* fim);
// DM->Atendente reopened on the active agents; `lista` (when given) lists their codes
// after an empty choice, with the names as item data.
void AbreAtendentesAtivos(QComboBox* lista);
// Both dates valid; otherwise "Data inválida" and the focus on the bad one.
bool DatasValidas(QLineEdit* inicio, QLineEdit* fim);
// Checks the two dates, then fills `lista` with the rows of `sql` bound to `valores`;
// says when there are none. False on a bad date.
bool FiltraCobranca(QLineEdit* inicio, QLineEdit* fim, core::ListaMarcacao& lista, const QString& sql,
                    const QVariantList& valores);
struct PlanilhaCobranca;
// "&Planilha": refused without rows; the file asked (.xlsx), written with its progress
// in `progresso` (when given), and the outcome told.
void ExportaPlanilhaCobranca(db::DataSet& linhas, const PlanilhaCobranca& p, QLabel* progresso = nullptr);
// Some row is marked; otherwise says so.
bool TemMarcadas(core::ListaMarcacao& lista);
// "Gravar as alterações e sair?" under `caption`; then `grava`, which answers how many
// rows another workstation changed, all in one transaction: told when any, and a
// failure told with nothing written. True when it saved.
bool GravaCobranca(const QString& caption, const std::function<int()>& grava, const QString& falha);
// `lista` cleared to an empty choice and the codes (column 0) of `sql`, with the names
// (column 1) as item data.
void EncheCodigos(QComboBox* lista, const QString& sql, const QVariantList& valores = {});
// The cities of the state chosen in `estado` into `cidades` (none for no state or
// abroad, "EX"); a state missing from the state table is refused and cleared.
void ListaCidades(QComboBox* estado, QComboBox* cidades);
// The customer criterion: `botao` picks one on the customer screen into `codigo` and
// `nome`; a code typed (over five characters) of a customer shows its name. With
// `inclusao` the customer screen may also register a new one.
void LigaCliente(QWidget* tela, QPushButton* botao, QLineEdit* codigo, QLabel* nome, bool inclusao = true);
// The report screens' buttons: "&Planilha" (the spreadsheet) and "&Relatório".
void BotoesRelatorio(QPushButton* planilha, QPushButton* relatorio);
// The read-only grid of `lista` added to `v`, with "Qtde: " and "Total: " under it.
QTableView* GradeComTotais(QWidget* corpo, QVBoxLayout* v, db::DataSet* lista, QLabel*& qtde, QLabel*& total);
// "Qtde: " + rows and "Total: " + value.
void MostraTotais(QLabel* qtde, QLabel* total, int linhas, double valor);
// Closing with unsaved changes: "Abandonar alterações efetuadas?" under `caption`.
bool AbandonaAlteracoes(const QString& caption);

} // namespace nvx::receivables
