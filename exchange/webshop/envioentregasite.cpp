/*
 * Finds the invoice behind a web-shop order and records the order's dispatch and delivery. The
 * invoice found by the first function is what the second expects as `nota`: its tracking code
 * helps decide whether the dispatch status is due, and its sale number says which sale receives
 * the code. All checks of the second function come before its first real change, and its early
 * returns leave the transaction uncommitted.
 */
#include "exchange/webshop/envioentregasite.h"
#include "core/bib/bib_datas.h"
#include "exchange/webshop/statussite.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::exchange::webshop {

// The inner joins require both the invoice and its sale, so a log row lacking either counts as no
// invoice. Of several matches the one with the latest DTSTATUS is used.
NotaPedidoSite NotaDoPedidoSite(db::Connection& conexao, int nsite, int stsite, const QString& vendedor)
{
    NotaPedidoSite n;
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select l.nf, l.serie, l.tpnf, v.nped as npedvenda, v.transp, v.rastreamento "
                            "from logsite l join nfiscal f on f.nf=l.nf and f.serie=l.serie and f.tpnf=l.tpnf "
                            "join ctr v on v.nped=f.nped "
                            "where l.nsite=:nsite and l.stsite=:stsite and l.vendedor=:vendedor "
                            "order by l.dtstatus desc"));
    q.setParam(QStringLiteral("nsite"), nsite);
    q.setParam(QStringLiteral("stsite"), stsite);
    q.setParam(QStringLiteral("vendedor"), vendedor);
    q.open();
    if (q.isEmpty())
        return n;
    n.nf = q[QStringLiteral("NF")].asString().trimmed();
    n.serie = q[QStringLiteral("SERIE")].asString().trimmed();
    n.tpnf = q[QStringLiteral("TPNF")].asString().trimmed();
    n.npedVenda = q[QStringLiteral("NPEDVENDA")].asInteger();
    n.transp = q[QStringLiteral("TRANSP")].asString().trimmed();
    n.rastreamento = q[QStringLiteral("RASTREAMENTO")].asString().trimmed();
    return n;
}

ResultadoEnvio RegistraEnvioEntrega(db::Connection& conexao, int nped, int statusAberto, const NotaPedidoSite& nota,
                                    const QString& rastreamento, const QDate& entrega)
{
    const QString codigo = rastreamento.trimmed();
    if (codigo.isEmpty() && entrega.isNull())
        return ResultadoEnvio::Nada;
    if (codigo.isEmpty())
        return ResultadoEnvio::SemRastreamento;

    db::Transaction t(conexao);
    // Writing the status over itself changes nothing but takes the row's lock before the status is
    // read, and its row count tells whether the order exists.
    if (conexao.exec(QStringLiteral("update ctrped set stsite=stsite where nped=?"), {nped}) == 0)
        return ResultadoEnvio::NaoEncontrado;
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select stsite, dtped from ctrped where nped=:n"));
    q.setParam(QStringLiteral("n"), nped);
    q.open();
    const int status = q[QStringLiteral("STSITE")].asInteger();
    const QDate dtped = q[QStringLiteral("DTPED")].asDateTime().date();
    if (status != statusAberto)
        return ResultadoEnvio::Alterado;
    // Both ends are allowed: the order's own day and today by the server's date, not the
    // workstation's.
    if (!entrega.isNull() && (!entrega.isValid() || entrega < dtped || entrega > Bib::DataHoraServidor().date()))
        return ResultadoEnvio::DataInvalida;

    // A code typed now is a dispatch; a known one is only when the order was invoiced
    // in full and has not been reported as dispatched yet.
    conexao.exec(QStringLiteral("update ctrped set rastreamento=? where nped=?"), {codigo, nped});
    if (nota.rastreamento.isEmpty() || status == StatusSite::Faturado) {
        MudaStatusSite(conexao, nped, StatusSite::Despachado, nota.nf, nota.serie, nota.tpnf);
        // Zero means no invoice was found, so there is no sale to copy the code to.
        if (nota.npedVenda > 0)
            conexao.exec(QStringLiteral("update ctr set rastreamento=? where nped=?"), {codigo, nota.npedVenda});
    }
    // Done after the dispatch, so that an order receiving both in one call ends as delivered.
    if (!entrega.isNull()) {
        conexao.exec(QStringLiteral("update ctrped set dtentrega=? where nped=?"), {entrega, nped});
        MudaStatusSite(conexao, nped, StatusSite::Entregue, nota.nf, nota.serie, nota.tpnf);
    }
    t.commit();
    return ResultadoEnvio::Feito;
}

} // namespace nvx::exchange::webshop
