#pragma once
#include "platform/sheet/escritorxlsx.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

// Shared routine unit Bib, theme "rows out": the rows of a statement taken to a
// workbook or a CSV file one at a time as they are read, none of them held, with the
// columns of the sheet sized on the way.
namespace Bib {

// Each row of `sql` (its ":name" parameters taken from `params`) read forward on `c`
// through the engine's own library (nvx::db::readForward: one row at a time, none
// held) and handed to `linha` with its values converted to the columns' types, which
// it may move out. Answers the rows read.
int LeLinhasAdiante(nvx::db::Connection& c, const QString& sql, const QVariantMap& params,
                    const std::function<void(QVariantList& valores)>& linha);

// The characters a number takes in a sheet: its whole digits, a sign and two decimals.
int LarguraNumero(double v);

// The cells of a sheet written through the writer with each column's width measured
// on them (a text its length, a number by LarguraNumero, a date 10), given to the
// sheet at the end: a sheet of constant memory takes its widths after its rows.
class CelulasMedidas {
public:
    using Estilo = nvx::sheet::EscritorXlsx::Estilo;
    CelulasMedidas(nvx::sheet::EscritorXlsx& p, int colunas) : p_(p), largura_(size_t(colunas), 0) {}
    void escreve(int linha, int coluna, const QVariant& v, Estilo estilo = Estilo::Normal);
    // A width the column takes at least.
    void mede(int coluna, int largura);
    // Every column its widest cell plus `folga` characters.
    void aplicaLarguras(int folga = 2);

private:
    nvx::sheet::EscritorXlsx& p_;
    std::vector<int> largura_;
};

// A line of a CSV file built field by field: the fields joined by ";", in
// Windows-1252, ended by CR LF. The buffers are kept from line to line.
class LinhaCsv {
public:
    void campo(const QString& texto);
    // The finished line; the next field starts a new one.
    const QByteArray& termina();

private:
    QString texto_;
    QByteArray bytes_;
    bool vazia_ = true;
};

} // namespace Bib
