#pragma once
// The boleto listing: issued (or not issued) boletos of the branch in a period, with
// the invoice's issue date and the customer's name, and the invoices of each grouped
// boleto read at once for the whole listing.
#include <QDate>
#include <QHash>
#include <QString>

namespace nvx::db {
class Query;
}

namespace nvx::receivables {

struct CriteriosListaBol {
    int status = 1;    // 0 every boleto, 1 with an invoice, 2 without
    QDate inicio, fim;
    int tpData = 0;    // 0 "Emissão Boleto" (DT_DOCTO), 1 "Venda" (DTLCTO), 2 "Nota Fiscal" (DTEMISSAO)
    bool semBoleto = false;
    QString cliforn;
    QString filial;
};

// The refusal of criteria that cannot be listed; empty when they can.
QString RecusaListaBoletos(const CriteriosListaBol& c);

// Opens `lista` on the boletos; true when any.
bool AbreListagemBoletos(db::Query& lista, const CriteriosListaBol& c);

// "NFs Agrupadas: " and the invoices of each group (by GRUPO) of the rows of `lista`,
// read in one statement.
QHash<int, QString> NotasAgrupadas(db::Query& lista);

QString TituloListaBoletos(const CriteriosListaBol& c);

} // namespace nvx::receivables
