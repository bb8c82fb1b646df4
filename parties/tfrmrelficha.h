#pragma once
#include "core/forms/tfrmmodrel.h"

#include <QStringList>
#include <vector>

namespace nvx::parties {

// The printed history cards of customers and suppliers: the card's title, the
// party's heading lines, one line per row of a list and the card's totals. Each
// report of the cards is this form with its own columns.
class TFrmRelFicha : public nvx::core::TFrmModRel {
public:
    struct Coluna {
        const char* titulo;
        QString campo;       // the list's column
        qreal esquerda, largura;
        int decimais = -1;   // money columns: 2
        QString formatoData; // date columns: "dd/MM/yy"
    };

    TFrmRelFicha(const QString& nome, const QString& titulo, nvx::db::DataSet& dados, QWidget* parent = nullptr);

    void Cabecalho(const QStringList& linhas);
    void Colunas(const std::vector<Coluna>& colunas);
    void Resumo(const QStringList& linhas);
};

} // namespace nvx::parties
