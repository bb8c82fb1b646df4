#pragma once
#include "exchange/catalog_data/exportacaocatalogo.h"
#include <QDate>
#include <QString>

namespace nvx::exchange::catalog_data {

// What an import ended with: the message to show (empty on success).
struct ResultadoImportacao {
    bool ok = false;
    QString mensagem;
    int linhas = 0; // lines applied
};

// Takes in the catalog data file at `arquivo`: first the whole file is checked (the
// header's number one above EMPRESA.NVBATUAL, its count equal to the lines, every
// line's letter, length, numbers and dates), then every row is applied and NVBATUAL
// moved in one transaction under the company row's lock. A fault refuses the file
// with the line's number and nothing is written; the same file again is refused as
// already imported. The deletion and merge records are not applied.
ResultadoImportacao ImpArqDados(db::Connection& conexao, const QString& origem, const QString& arquivo,
                                const ProgressoCatalogo& progresso = {});

// Applies one product line "I" (or "A") to LIVROS, stamping `data` as its update
// date (and registration date on insert). Database errors reach the caller.
void EdLv(db::Connection& conexao, const QString& linha, const QDate& data);

// The fault of one line of a catalog data file, empty when it is sound.
QString ConfereLinhaCatalogo(const QString& linha);

} // namespace nvx::exchange::catalog_data
