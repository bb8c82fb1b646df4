#pragma once
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::catalog {

// The products of a publisher, of a speciality (in any of the three subject
// columns) or of both, written to a new .xlsx sheet: row 1 the headers "NBOOK",
// "ISBN", "AUTHOR", "TITLE", "EDITION", "ANO", "LIST", "STATCD" in bold, then one
// row per product; the ISBN as text (leading zeros kept), the list price as a
// number with two decimals, the widths fitted to the contents. Rows go to the
// file as they are written, so any number of products takes little memory.
// The most products one sheet holds below its header row.
constexpr int kMaximoLinhasPlanilha = 1048575;

struct ExportacaoProdutos {
    QString editora;
    QString especialidade;
    QString arquivo;
    // Called after each row written, with the rows written and the total.
    std::function<void(int feitas, int total)> progresso;

    enum class Resultado { Gravado, SemProdutos, Demais, FalhaArquivo };
    // More products than this are refused (Demais) before anything is written.
    int limite = kMaximoLinhasPlanilha;
    // The rows written (0 unless Gravado).
    int linhas = 0;

    Resultado exporta(db::Connection& conn);
};

} // namespace nvx::catalog
