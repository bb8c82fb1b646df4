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
    // The date the period is of: due (DTPGTO), sale (DTLCTO) or write-off (DTBAIXA).
    enum class Data { Vencimento, Venda, Baixa };
    Data data = Data::Vencimento;
    QString cliente;
    // "F", "J", or empty for both.
    QString fj;
    QString uf, cidade, vendedor;
    // One payment form; empty: the collection forms "BR", "RR" and "DC".
    QString fpg;
    QString atendente;
    // Without an agent chosen: also the customers already linked to one.
    bool mostrarVinculados = false;
    // "Mostrar": every instalment, only those not yet received, only those received.
    enum class Titulos { Todos, Previstos, Recebidos };
    Titulos titulos = Titulos::Todos;
    // Above 0: only the instalments of this value.
    double valor = 0;
};

struct CondicaoCobranca {
    QString sql; // "a and b and ..."
    QVariantList valores;
};

// The conditions of the open instalments of the branch in the period, and of their
// customers, as the criteria ask.
CondicaoCobranca CondicaoVinculacao(const CriteriosCobranca& c);

// The instalments to adjust: the period, customer, salesperson, the customer's agent
// when chosen, "Mostrar" and the value; credit rows of the branch never cancelled.
CondicaoCobranca CondicaoAjuste(const CriteriosCobranca& c);
// Their list, by name, due date and instalment: the customer (Codigo, Nome, SPC,
// TP_COBRANCA, At_Cobranca), the instalment (NREG, Dtpgto, NPED, Vendedor, Fpg, NF,
// COMPL, NROBANCO, VLPGTO, BAIXA), its agreement agent and bonus (Atd_Acordo,
// Bonus_Cobranca) and the same as read (ATD_LIDO, BONUS_LIDO), AJUSTADO 0 and UM 1.
QString SqlAjuste(const CondicaoCobranca& condicao);

// The instalments received in the period (DTBAIXA) with an agreement agent (the one
// chosen, else any), of the payment form when chosen; of the branch, never cancelled.
CondicaoCobranca CondicaoBonus(const CriteriosCobranca& c);
// Their rows by agreement agent, due date, name and instalment: Atd_Acordo, Codigo,
// Nome, DtBaixa, DtPgto, Fpg, NF, NrDocto, Parc, Vlpgto, Bonus.
QString SqlBonus(const CondicaoCobranca& condicao);

// The instalments of the customers linked to an agent (the one chosen, else any) in
// the period, with the criteria of the report by agent; of the branch, never cancelled.
CondicaoCobranca CondicaoAtendente(const CriteriosCobranca& c);
// Their list by name, due date and instalment: the customer's contact and address, its
// agent (Atendente), the instalment, its agreement agent (Atd_Acordo), TP_COBRANCA, SPC.
QString SqlAtendente(const CondicaoCobranca& condicao);
// The collection status of a customer: "SPC" when reported, else "Analisar" for type
// 1, "Cobrar" for 2, else empty.
QString SituacaoCobranca(bool spc, int tipo);

// The customers to link: one row per customer and salesperson of the instalments, with
// the open value, by name (Codigo, Nome, CIDADE, ESTADO, FJ, Vendedor, Valor,
// AT_COBRANCA, TP_COBRANCA, AT_LIDO the agent as read, and UM = 1 to count the rows).
QString SqlVinculacao(const CondicaoCobranca& condicao);

// A code as read, for a condition that it is still the stored one: trimmed, and an
// empty one as an empty text (never null), which matches a column compared through
// coalesce(column,'').
QString CodigoLido(const QString& codigo);

// `q` set to `sql` with its "?" bound, in order, to `valores` (not opened).
void PreparaCobranca(db::Query& q, const QString& sql, const QVariantList& valores);

} // namespace nvx::receivables
