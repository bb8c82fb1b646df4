#include "sales/pedido/estoqueoperacao.h"
#include "core/bib/bib_estoque.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <algorithm>

namespace nvx::sales {

namespace {

bool umDe(const QString& v, std::initializer_list<const char*> lista)
{
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return v == QLatin1String(c); });
}

QString partidoDoCabecalho()
{
    using core::DM;
    if (!DM || !DM->AuxCtr.active() || DM->AuxCtr.isEmpty())
        return {};
    return DM->AuxCtr[QStringLiteral("CLIFORN")].asString().trimmed();
}

void criaLinha(db::Connection& c, const QString& nbook, const QString& filial, const QString& di)
{
    c.exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, reserva, qtped, exame, consig, dp, ev, qtsep)"
                          " values (?,?,?,0,0,0,0,0,0,0,0) on conflict (nbook, filial) do nothing"),
           {nbook, filial, di});
}

} // namespace

DeltasEstoque MovimentoEstoque(const QString& op, const QString& opAnt, const QString& es, const QString& tipoCF,
                               const QString& cliforn)
{
    DeltasEstoque d;
    if (umDe(op, {"I", "Q", "T", "S", "U", "V"})) {
        d.nada = true;
        return d;
    }
    const bool entrada = es == QLatin1String("E");
    const bool saida = es == QLatin1String("S");
    // The operations that only move goods between the other columns, and the sales
    // and purchases that settle goods already counted out or in.
    const bool dispParado = umDe(op, {"L", "N", "M", "P", "O", "R", "X"})
        || (op == QLatin1String("2") && umDe(opAnt, {"1", "E"}))
        || (op == QLatin1String("6") && umDe(opAnt, {"5", "Q", "6"}));
    if (!dispParado)
        d.disp = entrada ? 1 : (saida ? -1 : 0);
    if (tipoCF == QLatin1String("FI") && cliforn == QLatin1String("DP"))
        d.dp = saida ? 1 : (entrada ? -1 : 0);
    d.exame = (op == QLatin1String("1") ? 1 : 0) - (opAnt == QLatin1String("1") || op == QLatin1String("N") ? 1 : 0);
    d.ev = (op == QLatin1String("E") ? 1 : 0) - (opAnt == QLatin1String("E") ? 1 : 0);
    d.consig = (op == QLatin1String("5") ? 1 : 0) - (umDe(opAnt, {"5", "Q"}) ? 1 : 0);
    d.qtped = umDe(op, {"P", "X"}) ? 1 : 0;
    d.reserva = (umDe(op, {"O", "R"}) ? 1 : 0) - (op == QLatin1String("9") && opAnt == QLatin1String("X") ? 1 : 0)
        - (umDe(opAnt, {"R", "I", "O"}) ? 1 : 0);
    return d;
}

void AtualizaEstoque(const QString& nbook, const QString& op, const QString& opAnt, const QString& di,
                     const QString& filial, int qtde)
{
    const core::ContextoOperacao& ctx = core::contexto();
    const DeltasEstoque d = MovimentoEstoque(op, opAnt, ctx.vES, ctx.vTipoCF, partidoDoCabecalho());
    if (d.nada)
        return;
    db::Connection& c = core::DM->connection();
    db::Transaction t(c);
    criaLinha(c, nbook, filial, di);
    // A first entry of a product out of stock puts it back into the catalog export.
    if (umDe(op, {"5", "6"}))
        c.exec(QStringLiteral("update livros set cadlocal='S' where nbook=? and exists (select 1 from estoque"
                              " where nbook=? and filial=? and coalesce(disp,0)=0)"),
               {nbook, nbook, filial});
    c.exec(QStringLiteral("update estoque set disp=coalesce(disp,0)+?, dp=coalesce(dp,0)+?, exame=coalesce(exame,0)+?,"
                          " ev=coalesce(ev,0)+?, consig=coalesce(consig,0)+?,"
                          " qtped=case when coalesce(qtped,0)+?<0 then 0 else coalesce(qtped,0)+? end,"
                          " reserva=case when coalesce(reserva,0)+?<0 then 0 else coalesce(reserva,0)+? end,"
                          " dtatu=?, atualizar='S', di=? where nbook=? and filial=?"),
           {d.disp * qtde, d.dp * qtde, d.exame * qtde, d.ev * qtde, d.consig * qtde, d.qtped * qtde, d.qtped * qtde,
            d.reserva * qtde, d.reserva * qtde, core::agoraServidor(), di, nbook, filial});
    Bib::LimpaMarketplacesEstoque(nbook, filial);
    t.commit();
}

void TravaEstoqueProdutos(QStringList nbooks, const QString& filial)
{
    nbooks.sort();
    nbooks.removeDuplicates();
    db::Connection& c = core::DM->connection();
    for (const QString& nbook : nbooks) {
        criaLinha(c, nbook, filial, QString());
        c.exec(QStringLiteral("update estoque set nbook=nbook where nbook=? and filial=?"), {nbook, filial});
    }
    for (const QString& nbook : nbooks)
        c.exec(QStringLiteral("update livros set nbook=nbook where nbook=?"), {nbook});
}

} // namespace nvx::sales
