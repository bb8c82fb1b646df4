#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// The sales and the returns of one day. A header is a return when its own operation
// is a return, or when it is the cancellation record of one; every other header
// counted is a sale, so a cancellation nets out in the column of what it cancels.
struct DiaVendas {
    QDate dia;
    Currency devolucao, venda;
};

struct MesVendas {
    int ano = 0, mes = 0;
    Currency devolucao, venda;
    // "Março/2024", in Portuguese whatever the system's language.
    QString nome() const;
};

struct HoraVendas {
    QString hora; // "09"
    Currency valor;
    double percentual = 0; // 0 when the period adds to 0
    // "09:00 - 09:59"
    QString faixa() const;
};

struct VendasPorHora {
    std::vector<HoraVendas> horas;
    Currency total;
};

// The statements of the day and hour reports over the headers `ctr` selects.
QString SqlVendasPorDia(const FragmentoSql& ctr);
QString SqlVendasPorHora(const FragmentoSql& ctr);

// The days of the period that have sales or returns, in date order.
std::vector<DiaVendas> vendasPorDia(db::Connection& conn, const CriteriosVendas& criterios);
// The days summed per month, in order.
std::vector<MesVendas> vendasPorMes(const std::vector<DiaVendas>& dias);
// The headers' values per hour of the day, with each hour's share.
VendasPorHora vendasPorHora(db::Connection& conn, const CriteriosVendas& criterios);

// The month's name with its first letter upper-cased.
QString nomeMes(int mes);

} // namespace nvx::cash
