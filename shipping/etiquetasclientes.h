#pragma once
// The mailing's address labels on the dot-matrix order printer (one or two columns
// of six rows) and its spreadsheet, over the marked rows of the label buffer.
#include "shipping/etiquetasmatriciais.h"

#include <QDate>
#include <QHash>

namespace nvx::shipping {

// The lines of every row of the buffer on model 0 (one column) or 1 (two columns).
QList<LinhaMatricial> LinhasClientes(nvx::db::DataSet& malaDir, int modelo);

// Prints them on `impressora` as the job "Etiquetas NVBOOKS"; false when the printer
// cannot be opened or the job fails.
bool ImprimeClientes(nvx::db::DataSet& malaDir, int modelo, const QString& impressora);

// What the spreadsheet takes from a customer's own row, and the last sale.
struct DadosCliente {
    QString contato, telres, telcom, tel2, celular;
    QDate dtnasc, ultVenda;
};

// The rows of the customers of those codes with their last sale (operations 2, L, N
// and I not cancelled), by code: one statement reads both for every code.
QHash<QString, DadosCliente> LeDadosClientes(const QStringList& codigos);

// Writes the workbook at `caminho` (it appears only once whole): the buffer's
// columns, the e-mail, the customer's contact and phones, the date of birth and, with
// `ultVenda`, the last sale. False (and no file) when it could not be written.
bool GravaPlanilhaClientes(nvx::db::DataSet& malaDir, bool ultVenda, const QString& caminho);

} // namespace nvx::shipping
