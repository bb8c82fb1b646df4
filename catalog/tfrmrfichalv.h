#pragma once
#include "catalog/fichaproduto.h"
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// The product heading of the history reports.
struct CabecalhoFicha {
    QString nbook, isbn, autor, titulo, edicao, ano, preco, saldoAnterior;
};

// "Ficha de Livro": the card rows as displayed, under the product heading, with the
// totals per kind. With a kind filter pressed the balance column prints blank.
class TFrmRFichaLv : public nvx::core::TFrmModRel {
public:
    TFrmRFichaLv(nvx::db::DataSet& linhas, const CabecalhoFicha& cab, const QString& titulo, bool comFiltro,
                 const TotaisFicha& totais, int disponivel, QWidget* parent = nullptr);
};

} // namespace nvx::catalog
