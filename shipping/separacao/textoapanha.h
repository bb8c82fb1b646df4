#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The picking lists as text pages for the receipt printer's matrix page service.
namespace nvx::shipping::separacao {

// One row of a picking list as the text print reads it.
struct LinhaApanha {
    QString cliforn, nomecli, shortn, nbook, isbn, title, publisher, nomeff;
    int nped = 0, qtde = 0;
    QDate dtped;
};

// One page: its lines, and whether the continuation line ends it.
struct PaginaTexto {
    QStringList linhas;
    bool continua = false;
};

// What every page header carries.
struct CabecalhoTexto {
    QDate data;       // server date
    QString empresa;  // company name
    QString inicio;   // the list time (per customer) or the wave text (waves)
    int largura = 96;
};

// The per-customer list: 28 usable lines, each customer on pages of its own, a
// total per customer and one of the list. `linhas` in list order (by customer).
QList<PaginaTexto> PaginasApanhaCliente(const QList<LinhaApanha>& linhas, const CabecalhoTexto& cab);

// The wave list: 60 usable lines, per publisher, the quantities of a product's
// consecutive rows summed into one line.
QList<PaginaTexto> PaginasApanhaOnda(const QList<LinhaApanha>& linhas, const CabecalhoTexto& cab);

} // namespace nvx::shipping::separacao
