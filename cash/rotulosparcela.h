#pragma once
#include <functional>

class QLabel;
class QWidget;

namespace nvx::db {
class DataSet;
}

namespace nvx::cash {

// The labels that show a receivable instalment (MOVFIN) beside a credit: its payment
// form, due date, value, discount and document. `coloca` places each value label
// with its title.
struct RotulosParcela {
    QLabel *Fpg = nullptr, *Data = nullptr, *Valor = nullptr, *Desconto = nullptr, *NF = nullptr;
    // The current row of `fin`, or blanks when null or empty.
    void mostra(db::DataSet* fin) const;
};
RotulosParcela CriaRotulosParcela(QWidget* pai, const char* tituloData, const char* tituloNF,
                                  const std::function<void(QLabel* titulo, QLabel* valor)>& coloca);

} // namespace nvx::cash
