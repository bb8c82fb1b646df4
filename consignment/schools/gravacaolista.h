#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::consignment {

// One item of a school list as the screen keeps it: NPED and NREG are 0 for an item
// added since the list was opened; ST "E" marks an item deleted.
struct ItemLista {
    int nped = 0;
    qint64 nreg = 0;
    QString nbook;
    int qtde = 0;
    double prlista = 0;
    double prunit = 0;
    QString di;
    QString shortn;
    QString filial;
    QString st;
};

// The header columns the screen writes, and what they held when the list was read.
struct CabecalhoLista {
    int nped = 0; // 0 for a list not yet saved
    QString cliforn;
    QString serie;
    QString obs;
    bool atualpr = false;
    double total = 0;
    // As read when the list was opened (ignored for a new list).
    QString lidoSerie;
    QString lidoObs;
    QString lidoUsuario;
    double lidoVlped = 0;
    bool lidoAtualpr = false;
};

// Saves a list as one step: a new list takes its number from the counter and gets
// its institution and creation date; an existing header is rewritten only while it
// still holds what was read, and never changes institution or creation date. Live
// items without NPED/NREG are inserted, the others updated by NREG; deleted items
// that came from the database are deleted. Each product kept gets LIVROS.CADLOCAL
// "S". An item gone or a header changed elsewhere raises the database layer's
// conflict; a new list whose institution is not registered raises
// std::runtime_error with the message to show. Nothing is kept on any failure.
// Answers the list's number.
int GravaLista(nvx::db::Connection& conexao, const CabecalhoLista& cabecalho, const QList<ItemLista>& itens,
               const QString& usuario, const QString& filial, const QDate& hoje);

// Deletes a list's items and header as one step.
void ExcluiLista(nvx::db::Connection& conexao, int nped);

// Whether the code is a registered institution (a customer of type "I").
bool EhInstituicao(nvx::db::Connection& conexao, const QString& codigo);

// Re-prices, each list in a step of its own, the lists without manual prices: an item
// whose stored list price and whose product's current price in reais are above 0
// and differ by more than 0.01 keeps its discount ratio over the new list price.
// A list with any item changed gets VLPED = the sum of unit price x |quantity|.
// Answers how many lists changed. A failure stops the run: the lists re-priced
// before it stay re-priced.
int AtualizaPrecosListas(nvx::db::Connection& conexao);

} // namespace nvx::consignment
