#pragma once
// The components the customer and supplier history cards share: their read-only
// grids and the product search of their product filter.
#include <QStringList>
#include <functional>
#include <memory>

class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QTabWidget;
class QTableView;
class QWidget;

namespace nvx::db {
class DataSet;
}

namespace nvx::parties {

class TFrmRelFicha;

// A tab of a card's page control.
QWidget* AbaFicha(QTabWidget* pg, const char* nome, const char* titulo);
// "Dt Inicial:" and the start date of the product list, added to the heading row.
QDateEdit* DataInicialFicha(QWidget* pai, QHBoxLayout* topo);
// The report of the active tab previewed or printed; nothing when there is none.
void ImprimeFicha(const std::function<std::unique_ptr<TFrmRelFicha>()>& cria, bool previa);

QTableView* GradeFicha(QWidget* pai, const char* nome, db::DataSet& ds, const QStringList& campos,
                       const QStringList& titulos);

// Searches the products by the three edits (code, author, title) in the search mode
// of PesquisaLivros (every book by default); one found, or one chosen in the
// found-products list, fills the edits. False when the search found nothing (after
// its message) or was refused.
bool PesquisaProdutoFicha(QLineEdit* cod, QLineEdit* autor, QLineEdit* titulo, QWidget* pai,
                          const QString& modo = QStringLiteral("H"));

} // namespace nvx::parties
