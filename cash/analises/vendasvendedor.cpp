#include "cash/analises/vendasvendedor.h"

#include "cash/filtrovendas/leituravendas.h"
#include "core/bib/bib_formato.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

int LinhaVendaVendedor::sinal() const
{
    return op == QLatin1String("4") || bx == QLatin1String("4") ? -1 : 1;
}

QString LinhaVendaVendedor::operacao() const
{
    if (op == QLatin1String("2") || op == QLatin1String("L"))
        return QStringLiteral("Venda");
    if (op == QLatin1String("N"))
        return QStringLiteral("VendCred");
    if (op == QLatin1String("I"))
        return QStringLiteral("Venda EF");
    if (op == QLatin1String("4"))
        return QStringLiteral("Dev Venda");
    return bx == QLatin1String("4") ? QStringLiteral("CancDevVd") : QStringLiteral("CancVenda");
}

void SomaVendaVendedor::soma(const LinhaVendaVendedor& l)
{
    const auto com = [&l](Currency v) { return l.sinal() < 0 ? -v : v; };
    qtde += l.sinal() * l.qtde;
    lista += com(l.vlLista);
    venda += com(l.vlVenda);
    frete += com(l.vlOutros + l.vlFrete);
    pedido += com(l.vlPed);
}

QString TextoDescontoPercentual(Currency venda, Currency lista, bool negativo)
{
    if (lista.raw() == 0)
        return QString();
    const double d = (1 - venda.toDouble() / lista.toDouble()) * 100;
    return Bib::FormataNumero("##0.00", negativo ? -d : d);
}

QString SqlVendasVendedor(const FiltroVendas& filtro)
{
    // The items summed per order first; the names joined once per order.
    return QStringLiteral("SELECT CTR.NPED, CTR.DTPED, CTR.OP, CTR.BX, CTR.CLIFORN, CL.NOME, CTR.VENDEDOR, VD.NOME,"
                          " IT.QTDE, IT.VLLISTA, IT.VLVENDA, CTR.VLOUTROS, CTR.VLFRETE, CTR.VLPED FROM"
                          " (SELECT MOV.NPED, SUM(MOV.QTDE) AS QTDE, SUM(MOV.QTDE * MOV.PRLISTA) AS VLLISTA,"
                          " SUM(MOV.QTDE * MOV.PRUNIT) AS VLVENDA FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED"
                          " WHERE ") +
           filtro.ctr().sql +
           QStringLiteral(" GROUP BY MOV.NPED) IT INNER JOIN CTR ON CTR.NPED = IT.NPED"
                          " LEFT JOIN VENDEDOR VD ON VD.CODIGO = CTR.VENDEDOR"
                          " LEFT JOIN CLIFORN CL ON CL.CODIGO = CTR.CLIFORN AND CL.TIPO = 'C'"
                          " ORDER BY COALESCE(CTR.VENDEDOR, ''), CTR.DTPED, CTR.NPED");
}

std::vector<LinhaVendaVendedor> consultaVendasVendedor(db::Connection& conn, const CriteriosVendas& criterios)
{
    const FiltroVendas filtro(TipoFiltroVendas::VdVendedor, criterios);
    const QString sql = SqlVendasVendedor(filtro);
    const auto dinheiro = [](const QVariant& v) { return Currency::fromDouble(v.toDouble()); };
    std::vector<LinhaVendaVendedor> r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, filtro.ctr().valoresPara(sql));
    while (q.next()) {
        LinhaVendaVendedor l;
        l.nped = q.value(0).toInt();
        l.dtped = q.value(1).toDateTime();
        l.op = q.value(2).toString().trimmed();
        l.bx = q.value(3).toString().trimmed();
        l.cliente = q.value(4).toString().trimmed();
        l.nomeCliente = q.value(5).toString().trimmed();
        l.vendedor = q.value(6).toString().trimmed();
        l.nomeVendedor = q.value(7).toString().trimmed();
        l.qtde = q.value(8).toInt();
        l.vlLista = dinheiro(q.value(9));
        l.vlVenda = dinheiro(q.value(10));
        l.vlOutros = dinheiro(q.value(11));
        l.vlFrete = dinheiro(q.value(12));
        l.vlPed = dinheiro(q.value(13));
        r.push_back(l);
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
