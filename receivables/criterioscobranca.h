#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

// The criteria of the collection screens (linking customers to agents, the report by
// agent, the adjustments and the bonus) and the conditions they make on customers
// (alias `c`, CLIFORN) and their instalments (alias `m`, MOVFIN). Every value typed or
// chosen goes in as a bound parameter, in the order of the condition's "?".
namespace nvx::db {
class Query;
}

namespace nvx::receivables {

struct CriteriosCobranca {
    QString filial;
    QDate inicio, fim;
    // The period is of the sale (DTLCTO) instead of the due date (DTPGTO).
    bool porVenda = false;
    QString cliente;
    // "F", "J", or empty for both.
    QString fj;
    QString uf, cidade, vendedor;
    // One payment form; empty: the collection forms "BR", "RR" and "DC".
    QString fpg;
    QString atendente;
    // Without an agent chosen: also the customers already linked to one.
    bool mostrarVinculados = false;
};

struct CondicaoCobranca {
    QString sql; // "a and b and ..."
    QVariantList valores;
};

// The conditions of the open instalments of the branch in the period, and of their
// customers, as the criteria ask.
CondicaoCobranca CondicaoVinculacao(const CriteriosCobranca& c);

// The customers to link: one row per customer and salesperson of the instalments, with
// the open value, by name (Codigo, Nome, CIDADE, ESTADO, FJ, Vendedor, Valor,
// AT_COBRANCA, TP_COBRANCA, AT_LIDO the agent as read, and UM = 1 to count the rows).
QString SqlVinculacao(const CondicaoCobranca& condicao);

// `q` set to `sql` with its "?" bound, in order, to `valores` (not opened).
void PreparaCobranca(db::Query& q, const QString& sql, const QVariantList& valores);

} // namespace nvx::receivables
