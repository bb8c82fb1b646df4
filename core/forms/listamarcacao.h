#pragma once
#include "platform/db/memdataset.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace nvx::db {
class DataSetModel;
class Query;
}

namespace nvx::core {

// A selection list: a grid over a copy of the rows in memory whose one-letter mark
// column ("S" marked) is never written anywhere, the check picture drawn in that
// column, a double click or Enter toggling the current row, a "&Todos"/"&Desm." button
// toggling all, and the running quantity and value of the marked rows under the grid.
class ListaMarcacao : public QWidget {
public:
    // How a column shows its values: as stored, whole numbers ("#,##0", right
    // aligned), money ("###,##0.00"), or whole numbers shown only above 0.
    enum class Formato { Texto, Inteiro, Valor, InteiroPositivo };
    struct Coluna {
        QString campo;
        QString titulo;
        Formato formato = Formato::Texto;
    };

    // `grade` names the grid; `marca` and `qtde` are the mark and quantity fields of
    // the rows; `valor` answers the value of the current row of the list.
    ListaMarcacao(QWidget* pai, const QString& grade, const QString& marca, const QString& qtde,
                  std::function<double(db::DataSet&)> valor);
    ~ListaMarcacao() override;

    void setColunas(const std::vector<Coluna>& colunas);
    // The text colour of a row of the list (by its position); black when not given.
    std::function<QColor(db::DataSet&, int linha)> corLinha;
    // Run after the user toggled one row or all of them.
    std::function<void()> aoAlternar;
    // When given, a row it refuses keeps its mark: toggling it alone runs `aoRecusar`
    // (the screen says why), toggling all passes over it.
    std::function<bool(db::DataSet&)> podeMarcar;
    std::function<void()> aoRecusar;
    // The two captions of the mark-all button ("&Todos"/"&Desm." unless given).
    void setLegendas(const QString& marcaTodos, const QString& desmarca);

    // Replaces the rows by a copy of the visible rows of `origem` (its fields, plus the
    // mark field when it has none), every row unmarked, the totals at 0; `cadaLinha`,
    // when given, fills the list's own columns of each row as it is copied.
    void carrega(db::DataSet& origem, const std::function<void(db::DataSet&)>& cadaLinha = {});
    // The same list as opening `consulta` and calling carrega with it, its rows read
    // straight into the list in one pass so that none is held twice: for long listings.
    // Only the statement's columns are read (not fields added to `consulta` in code).
    void carregaConsulta(db::Query& consulta, const std::function<void(db::DataSet&)>& cadaLinha = {});

    // Toggles the current row and moves the totals by it.
    void alterna();
    // Marks every row ("&Todos") or clears every mark ("&Desm."), then goes to the first row.
    void alternaTodos();
    // Sets the current row's mark without touching the totals.
    void marcaAtual(bool marcado);
    bool marcada();
    // Sums the marked rows again.
    void recalcula();
    // Totals at 0 and the button back to "&Todos" (the marks stay).
    void zeraTotais();
    // Shows only the marked rows (or every row again).
    void soMarcadas(bool so);

    int qtde() const { return qtde_; }
    double total() const { return total_; }

    db::MemDataSet Lista;
    QTableView* Grade;
    QPushButton* BtnMTodos;
    QLabel* Qtde;
    QLabel* Total;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostraTotais();
    void acrescentaMarca(const db::DataSet& origem);
    std::function<void(db::DataSet&)> preencheLinha(const std::function<void(db::DataSet&)>& cadaLinha);
    void moveTotais(int sinal);

    QString marca_, campoQtde_;
    QString marcaTodos_ = QStringLiteral("&Todos"), desmarca_ = QStringLiteral("&Desm.");
    std::function<double(db::DataSet&)> valor_;
    db::DataSetModel* modelo_;
    std::vector<Coluna> colunas_;
    int qtde_ = 0;
    double total_ = 0;
};

} // namespace nvx::core
