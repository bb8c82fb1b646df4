#pragma once
#include "stock/inventario/construcaoinventario.h"

#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
}

// The inventory as it goes out: the rows of the kind's table as a workbook or as a
// CSV file of the report type, and what the reports read. The files are written
// under a temporary name and put in place only when whole.
namespace nvx::stock {

struct LinhaSaidaInventario {
    QString nbook, ncm, titulo;
    int sdant = 0, consig = 0, exame = 0, outs = 0, disp = 0;
    double preco = 0;
    // What the company owns wherever it is.
    int proprio() const { return disp + exame + outs - consig; }
};

// Which rows an output reads: the kind's table, of the branch (every row when the
// branches are grouped), by code or by title.
struct FonteInventario {
    EspecieInventario especie = EspecieInventario::Geral;
    QString filial;
    bool agrupaFiliais = false;
    bool porCodigo = false;
    QString tabela() const { return ConstrucaoInventario::TabelaProdutos(especie); }
};

// Each row of the source in its order, read on a thread of its own while `linha`
// runs on this one; `linha` runs no statement on the connection.
void LeLinhasInventario(db::Connection& conexao, const FonteInventario& fonte,
                        const std::function<void(const LinhaSaidaInventario&)>& linha);
// The quantity an output of the report type lists ("Contábil": own stock,
// "Consignado": consigned goods); a row is listed when it is at least 1. The
// "Interno" outputs list every row.
int QtdeSaidaInventario(TipoRelatorioInventario tipo, const LinhaSaidaInventario& l);
bool ListadaInventario(TipoRelatorioInventario tipo, const LinhaSaidaInventario& l);
// The value of a quantity at the row's unit value, exact to the cent.
double ValorInventario(int qtde, double preco);

// The workbook of the report type: the company name, title and date in the first
// row, the headings, the listed rows and the totals. False when it could not be written.
bool GravaPlanilhaInventario(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                             const QString& caminho, const QString& empresa, const QString& textoData);
// The CSV file of the report type (Windows-1252, ";", CR LF, money as "1.234,50").
bool GravaCsvInventario(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                        const QString& caminho);

} // namespace nvx::stock
