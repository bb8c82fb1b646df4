#pragma once
#include "stock/inventario/construcaoinventario.h"

#include <QString>
#include <QStringList>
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
// A branch's long CSV on PostgreSQL is read in parts at once, as below.
bool GravaCsvInventario(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                        const QString& caminho);
// The same file byte for byte, its rows read by `partes` connections at once
// (db::readInParallel: all of them see one committed instant) in ranges of the
// order's leading column (the code, or the title) that begin at each of `limites`,
// given in the engine's order: below the first, from each to the next, from the last
// on, and the rows without it. Each part takes the next range free and makes its
// rows' lines; one thread writes them in order, a few chunks held at most. Inside a
// transaction of `conexao` the rows are read whole, its own rows being seen by it
// alone.
bool GravaCsvInventarioEmPartes(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                                const QString& caminho, const QStringList& limites, int partes);

} // namespace nvx::stock
