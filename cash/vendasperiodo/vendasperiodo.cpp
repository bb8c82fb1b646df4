/*
 * Totals order headers by day, month and hour of the day over the period the criteria give. The
 * day and hour reports build the same header filter, splice its condition into their grouped
 * statement and read the rows in order. Months never touch the database: they are folded from the
 * day list, so that list has to be made first. The folding relies on rows of one day, and days of
 * one month, being adjacent.
 */
#include "cash/vendasperiodo/vendasperiodo.h"

#include "cash/filtrovendas/leituravendas.h"
#include "cash/filtrovendas/somas.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QSqlQuery>

namespace nvx::cash {

// Months count from 1, so 3 reads nomes[2], "Março"; 0 or 13 gives an empty string.
QString nomeMes(int mes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString MesVendas::nome() const
{
    return nomeMes(mes) + QLatin1Char('/') + QString::number(ano);
}

QString HoraVendas::faixa() const
{
    return hora + QStringLiteral(":00 - ") + hora + QStringLiteral(":59");
}

// Column 1 holds returns and column 2 sales, the order vendasPorDia reads them in. A return of 30
// and its cancellation of -30 both land in column 1 and leave 0.
QString SqlVendasPorDia(const FragmentoSql& ctr)
{
    // Grouped by the stored date and time; the times of one day are folded in code.
    return QStringLiteral(
               "SELECT CTR.DTPED,"
               " SUM(CASE WHEN CTR.OP = '4' OR (CTR.OP = '0' AND CTR.BX = '4') THEN CTR.VLPED ELSE 0 END),"
               " SUM(CASE WHEN CTR.OP = '4' OR (CTR.OP = '0' AND CTR.BX = '4') THEN 0 ELSE CTR.VLPED END)"
               " FROM CTR WHERE ") +
           ctr.sql + QStringLiteral(" GROUP BY CTR.DTPED ORDER BY CTR.DTPED");
}

// The hour is the first two characters of the text, so "09:15" falls under "09"; text order
// matches clock order only while hours have two digits.
QString SqlVendasPorHora(const FragmentoSql& ctr)
{
    return QStringLiteral("SELECT SUBSTR(CTR.HORA, 1, 2), SUM(CTR.VLPED) FROM CTR WHERE ") + ctr.sql +
           QStringLiteral(" GROUP BY SUBSTR(CTR.HORA, 1, 2) ORDER BY SUBSTR(CTR.HORA, 1, 2)");
}

std::vector<DiaVendas> vendasPorDia(db::Connection& conn, const CriteriosVendas& criterios)
{
    const FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdPeriodo, criterios).ctr();
    const QString sql = SqlVendasPorDia(w);
    std::vector<DiaVendas> dias;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, w.valoresPara(sql));
    QString diaAnterior;
    while (q.next()) {
        // The day is the date part of the stored moment, read once per day.
        const QString diaLido = q.value(0).toString().left(10);
        // The empty check matters when the first date reads as blank: it would equal the initial
        // diaAnterior, and back() would run on an empty vector.
        if (dias.empty() || diaLido != diaAnterior) {
            diaAnterior = diaLido;
            dias.push_back({QDate::fromString(diaLido, Qt::ISODate), {}, {}});
        }
        dias.back().devolucao += Currency::fromDouble(q.value(1).toDouble());
        dias.back().venda += Currency::fromDouble(q.value(2).toDouble());
    }
    q.finish();
    return dias;
}

std::vector<MesVendas> vendasPorMes(const std::vector<DiaVendas>& dias)
{
    std::vector<MesVendas> meses;
    for (const DiaVendas& d : dias) {
        // Only the last month is compared, so unsorted days would repeat a month; the year keeps
        // March 2023 apart from March 2024.
        if (meses.empty() || meses.back().ano != d.dia.year() || meses.back().mes != d.dia.month())
            meses.push_back({d.dia.year(), d.dia.month(), {}, {}});
        meses.back().devolucao += d.devolucao;
        meses.back().venda += d.venda;
    }
    return meses;
}

VendasPorHora vendasPorHora(db::Connection& conn, const CriteriosVendas& criterios)
{
    const FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdPeriodo, criterios).ctr();
    const QString sql = SqlVendasPorHora(w);
    VendasPorHora r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, w.valoresPara(sql));
    while (q.next()) {
        HoraVendas h;
        h.hora = q.value(0).toString();
        h.valor = Currency::fromDouble(q.value(1).toDouble());
        r.total += h.valor;
        r.horas.push_back(h);
    }
    q.finish();
    // Shares need the full total, hence a second pass after the last row.
    for (HoraVendas& h : r.horas)
        h.percentual = Percentual(h.valor, r.total);
    return r;
}

} // namespace nvx::cash
