#pragma once
// The customers of a mailing: active customers by the criteria of the mailing
// screen, optionally by their sales of a period or by being up to date with their
// payments in it, listed on the mailing list's layout in memory.
#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

namespace nvx::parties {

struct CriteriosMala {
    QString codInicio, codFim, nomeInicio, nomeFim, espec, cidade, uf, tipoCli, vendedor;
    char pessoa = 0;   // 'F', 'J' or 0 for both
    int dia = 0, mes = 0;
    bool comEmail = false;
    QDate inicio, fim; // the period; both null: none
    bool emDia = false;
    QDate referencia;  // up to date: titles due before this date
    bool porCep = false;
};

int ContaMala(db::Connection& conn, const CriteriosMala& c);
// Opens `malaDir` (the MALADIR layout, in memory) on the chosen customers; answers
// how many.
int CarregaMala(db::Connection& conn, const CriteriosMala& c, db::Query& malaDir);

} // namespace nvx::parties
