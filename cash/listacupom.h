#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Bib {
class VisualizadorTexto;
}

namespace nvx::db {
class DataSet;
class Query;
}

namespace nvx::cash {

// What the lists of the cash screens share on the receipt printer: the opening lines,
// the lines that carry a text on each side, and the way out (shown or printed).
// The lists are written for 64 columns; on a narrower printer the name column of a
// row gives up what is missing, so that every line still fits.

// The width of a column that is `normal` wide at 64 columns, on a printer of
// `largura` columns: narrower by what the printer lacks, never below 0.
int LarguraColuna(int normal, int largura);

// The opening lines of a list: the head of every cash ticket (CabecalhoCupom), the
// titles centred (the second only when there is one), "-" rules around the column
// header.
QStringList CabecalhoLista(int largura, const QString& empresa, const QString& titulo, const QString& subtitulo,
                           const QString& colunas);

// `esquerda` and `direita` on one line `largura` long, blanks between (at least one).
QString LinhaDosLados(const QString& esquerda, const QString& direita, int largura);

// The text cut to `largura` characters and filled with blanks up to it.
QString Coluna(const QString& texto, int largura);

// The document a row of the lists shows: its invoice number when above 0, else its
// order number when above 0, else its quote number (NF, NPED, NORC).
QString DocumentoLinha(db::DataSet& linha);

// Opens `q` on the data module's connection with the statement of `linhas` (joined
// by blanks) and the values of `parametros` bound by name.
void AbreConsulta(db::Query& q, const QStringList& linhas, const QVariantMap& parametros);

// The company's name as the lists print it (the working branch's company row).
QString NomeEmpresa();

// "Vis" shows the ticket in the viewer's window with its print button (MostraCupom);
// any other kind prints it at once.
void SaidaCupom(Bib::VisualizadorTexto& v, const QString& tipo);

} // namespace nvx::cash
