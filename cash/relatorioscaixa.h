#pragma once
#include "platform/base/currency.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>

namespace nvx::cash {

// The operations of a day that the sales map and the billing count: sales, future
// deliveries, sales of books on exam, returns, store-credit sales and cancellations.
extern const char* const OperacoesMapa;

// The sales map of a day: every operation of the branch (of the register and the
// event when given) with its payment rows, counter operations and web-shop orders,
// ordered by operation; and the number of operations of the day not cancelled.
class MapaVendas {
public:
    explicit MapaVendas(db::Connection& conexao);

    db::Query QryMapaVendas;
    int QtdeOperacoes = 0;

    void Abre(const QString& filial, const QDate& data, const QString& caixa, const QString& cgr);

private:
    db::Connection& conexao_;
};

// The day's billing of the branch: the payments of its operations (of the register
// and the event when given).
Currency Faturamento(db::Connection& conexao, const QString& filial, const QDate& data, const QString& caixa,
                     const QString& cgr);

// The daily summary: per posting date the sales at sight and receipts of the branch
// (the receivable forms "BR", "RR", "DC" and the customer credits used left out),
// columns DTLCTO and VALOR.
void AbreResumoDiario(db::Query& q, const QString& filial, const QDate& inicio, const QDate& fim);

} // namespace nvx::cash
