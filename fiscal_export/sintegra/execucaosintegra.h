#pragma once
// One run of the Sintegra writer: where its records go, how many of each type it
// wrote (for record 90), the products it met (for record 75) and its progress.
#include "fiscal_export/sintegra/saidaregistros.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <set>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::sintegra {

struct ExecucaoSintegra {
    ExecucaoSintegra(db::Connection& conexao, EstadoExportacao& estado, SaidaRegistros& saida)
        : c(conexao), e(estado), saida(saida)
    {
    }

    db::Connection& c;
    EstadoExportacao& e;
    SaidaRegistros& saida;
    // Records written by the type record 90 counts them under ("60" for 60M to 60R).
    QMap<QString, int> contagem;
    // The product codes of records 54, 60R, 61R and 74, in code order, as the records
    // carry them (upper case, at most the 14 characters of the field).
    std::set<QString> produtos;

    // Writes a record and counts it under `tipo90`.
    void grava(const QString& tipo90, const QString& linha);
    void incluiProduto(const QString& codigo);

    // A pass of the writer: its label, the gauge from zero to `maximo`.
    void etapa(const QString& texto, int maximo);
    // The next pass on the same gauge: only the label changes.
    void rotulo(const QString& texto) { texto_ = texto; }
    // One row or document done: the gauge and the counter move.
    void avanca();
    // Empties the label and the counter.
    void limpaProgresso();

    // " AND <coluna> = ?" with the branch bound, when the run keeps to one branch.
    QString filtroFilial(const QString& coluna, QVariantList& valores) const;

private:
    QString texto_;
    int processados_ = 0;
    int maximo_ = 0;
};

} // namespace nvx::fiscal_export::sintegra
