#pragma once
#include "exchange/exportacaodados.h"
#include <QStringList>
#include <functional>
#include <vector>

namespace nvx::exchange::catalog_data {

// The progress of a long step: the status text, the position and the maximum of the
// gauge.
using ProgressoCatalogo = std::function<void(const QString& status, int posicao, int maximo)>;

// Writes the catalog data file NVB<n>.TXT of the publishers, product types and
// products changed since the last delivered file and of the deletions and merges
// recorded since then, and records its delivery. The rows taken are marked 'T' and
// remembered: the delivery clears exactly those marks and stamps exactly those log
// rows, with EMPRESA.NVBATUAL, in one transaction under the company row's lock.
class ExportacaoCatalogo : public ExportacaoDados {
public:
    explicit ExportacaoCatalogo(db::Connection& conexao, ProgressoCatalogo progresso = {});

    // `tipo` 1 is the export routine's forced file.
    bool CriaArqExpDados(int tipo) override;
    // Builds the file; `congresso` forces it even where branch synchronisation is
    // configured and reports an empty selection. True when the file was saved, and
    // also when nothing was due or the run was skipped; false when saving failed.
    bool CriaArqExpDados(bool congresso);
    void GravaExpDados() override;

    // The file name of the run, set only when a file was built, and its full path.
    QString NomeArquivo;
    QString Caminho;
    // The messages of the products left out, to be shown by the caller.
    QStringList Avisos;

private:
    db::Connection& conexao_;
    ProgressoCatalogo progresso_;
    int numero_ = 0;
    std::vector<QString> livros_, fornecedores_, tipos_;
    std::vector<qint64> logs_;
};

// Registers the maker of the data-change export.
void registraExportacaoCatalogo();

} // namespace nvx::exchange::catalog_data
