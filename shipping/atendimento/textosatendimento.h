#pragma once
#include "shipping/separacao/textoapanha.h"

#include <QList>
#include <QString>
#include <QStringList>

// The paged text lists of the serving queue and of the receipts for the order
// printer's page service: blocks of item lines under a page header, a block total, a
// break to a new page when the page is full, and a closing total.
namespace nvx::shipping::atendimento {

using separacao::CabecalhoTexto;
using separacao::PaginaTexto;

// One block: the lines naming it under the page's title (customer, publisher, order),
// its item lines and its total (no total lines when `rotuloTotal` is empty).
struct BlocoTexto {
    QStringList parte;
    QStringList itens;
    QString rotuloTotal;
    int total = 0;
};

// The layout of one list.
struct ListaTexto {
    QString titulo;           // centred under the company line
    QString colunas;          // the column line, aligned to `larguraColunas`
    int larguraColunas = 0;
    QString sufixoColunas;    // after the column line (" Qtde")
    int limite = 28;          // lines after which a new page starts
    bool notaContinua = true; // the continuation note at a break
    bool paginaPorBloco = true; // each block ends its page
};

// The pages of the blocks: each block starts under a page header (page counter from
// 1, "Pag: 001"); a block continues on a new page only while its own lines follow;
// `fechamento` closes the last page.
QList<PaginaTexto> PaginasTexto(const CabecalhoTexto& cab, const ListaTexto& lista, const QList<BlocoTexto>& blocos,
                                const QStringList& fechamento);

// The first lines of every page header: reset and condensed print, the date, the
// centred company and the page, "=" and the centred title.
QStringList InicioCabecalho(const CabecalhoTexto& cab, int pagina, const QString& titulo);

// "Total de Itens:" in L - 5 and the total in 5, between an empty line and "=" above
// and "-" below (the customer lists), or with the total on a line of its own in 4
// between "=" rules (the publisher list). `regraFinal` is the rule under the total.
QStringList FechamentoTotal(int largura, int total, QChar regraFinal = QLatin1Char('-'));
QStringList FechamentoTotalEditora(int largura, int total);

// A queue row as the picking lists print it.
struct LinhaFila {
    QString cliforn, shortn, nbook, isbn, title, publisher, locest;
    int nped = 0, qtde = 0, entrega = 0;
    QDate dtped;
};
// The item line: SHORTN 8, NPED 8, DTPED 9, NBOOK 7, ISBN 14, the title in L - 44,
// QTDE right in 5; longer values are not cut.
QString LinhaItemFila(const LinhaFila& l, int largura);

// A value padded on the right (or left) to `largura`, never cut ("%-8s", "%5s").
QString Esq(const QString& texto, int largura);
QString Dir(const QString& texto, int largura);

} // namespace nvx::shipping::atendimento
