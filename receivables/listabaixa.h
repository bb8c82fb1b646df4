#pragma once
// What the write-off screens share: the work list on the layout of AXREC, never
// written anywhere, and its grid editable only in the columns the user types into.
#include "platform/base/currency.h"

#include <QSet>
#include <QStringList>

class QTableView;
class QWidget;

namespace nvx::db {
class DataSet;
class MemDataSet;
}

namespace nvx::receivables {

// An amount as the write-off screens show it ("###,##0.00").
QString TextoValor(Currency v);
// A money field of the list.
Currency ValorDoCampo(db::DataSet& lista, const char* campo);

// Declares the AXREC columns on `lista` and opens it empty.
void CriaListaBaixa(db::MemDataSet& lista);

// Appends the MOVFIN row `titulo` to the list as the screens list a title: its bank
// number, else its document (or, with `semBancoPeloPedido`, its order number); its
// invoice, else its order number (with `nfPeloPedido`); its payment date as due date
// and its VLPGTO as value.
void AcrescentaTitulo(db::DataSet& lista, db::DataSet& titulo, bool semBancoPeloPedido, bool nfPeloPedido);

// While `recusa`, a row inserted into the list (by the grid, by the user) is refused:
// its rows come only from the screen's own filling.
void RecusaInsercao(db::DataSet& lista, bool recusa);

// Before a row of the list is posted: a principal above the title's value, or a
// negative total, is refused with its message (the edit stays open); otherwise
// TOTAL := VALORPG + JUROS - MULTA.
void ConfereLinhaBaixa(db::DataSet& lista);

// "&Juros" on the current row: the fine and interest dialog on its due date and
// value with the first boleto settings' rates; on OK the row takes the dialog's
// value as VALORPG and its interest + fine as JUROS, and is posted.
void JurosDaLinha(QWidget* pai, db::DataSet& lista);

// A grid named "Grid" over `lista` with the columns given; only the fields in
// `editaveis` can be typed into, and each cell typed is posted at once.
QTableView* CriaGradeBaixa(QWidget* pai, db::DataSet* lista, const QStringList& campos, const QStringList& titulos,
                           const QSet<QString>& editaveis);

} // namespace nvx::receivables
