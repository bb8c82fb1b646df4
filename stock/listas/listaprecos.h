#pragma once
#include <QString>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

namespace nvx::stock {

// The price lists of the stock of a branch, or of what a branch sent to an event.
enum class TipoListaPrecos { Estoque, Minimo, Promocao, Disponivel };

struct CriteriosListaPrecos {
    TipoListaPrecos tipo = TipoListaPrecos::Estoque;
    QString filial;
    // The event's customer code: the products sent to it (every kind condition left
    // out); empty: the branch's stock.
    QString evento;
    QString editora, espec;
    int ordem = 0; // 0 code, 1 author, 2 title
    int grupo = 0; // 0 none, 1 publisher, 2 speciality
    bool custo = false;   // the average cost instead of the sale price
    bool proprio = false; // "Estoque Próprio": exam stock in, consigned stock out
};

// The kind of the screen's caption; Estoque for any other.
TipoListaPrecos TipoDaLegenda(const QString& legenda);
QString NomeTipoListaPrecos(TipoListaPrecos tipo);

// Opens `q` on the list: one statement with every value bound. Columns nbook, isbn1,
// disp, dp, exame, consig, reserva, author, title, ano, edition, list, di, publisher,
// subj1, estmin, moeda, sellpr (the chosen price), shortn, editora (publisher's
// name), especialidade (speciality's name), valor (the price in reais), qtdlista
// (the units the kind lists) and vltotal (valor times the units the kind totals).
void AbreListaPrecos(db::Query& q, db::Connection& c, const CriteriosListaPrecos& criterios);

// The list's title: the event's name or the kind's, then the publisher's and the
// speciality's names when given.
QString TituloListaPrecos(const CriteriosListaPrecos& criterios, const QString& nomeEvento,
                          const QString& nomeEditora, const QString& nomeEspec);

} // namespace nvx::stock
