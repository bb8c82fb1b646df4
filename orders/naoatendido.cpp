/*
 * Writes off the open part of an order item, or reserves a written-off item again, keeping item,
 * reserve and log in step. Both paths first touch the order header, then change the item under
 * conditions that match what the caller read, and only then move the reserve. A row count other
 * than 1 throws before the commit.
 */
#include "orders/naoatendido.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/reserva.h"

#include <QDateTime>

namespace nvx::orders {

using nvx::core::DM;

namespace {

// The order is still open as an order: its header is touched from "P".
void tocaPedido(db::Connection& c, int nped)
{
    if (c.exec(QStringLiteral("update ctrped set dtatual=?, atualizar='S' where nped=? and env='P'"),
               {Bib::DataHoraServidor(), nped})
        != 1)
        throw AlteradoEmOutraEstacao();
}

} // namespace

int GravaNaoAtendido(const ItemOrc& item, const QString& motivo, const QString& cliforn)
{
    db::Connection& c = DM->connection();
    const int aberto = item.QTDE - item.QTBAIXA;
    db::Transaction t(c);
    tocaPedido(c, item.NPED);
    // With 10 ordered and 4 invoiced, 6 are open and the item must be split; only an item with
    // nothing invoiced can be marked as a whole. The update compares quantity and mark with those
    // read, taking a null mark as blank.
    if (item.QTBAIXA != 0) {
        DivideItemParcial(c, item, motivo);
    } else if (c.exec(QStringLiteral("update orc set baixa=?, qtbaixa=0 where nreg=? and qtde=?"
                                     " and coalesce(qtbaixa,0)=0 and coalesce(trim(baixa),'')=coalesce(?,'')"),
                      {motivo, item.NREG, item.QTDE, item.BAIXA})
               != 1) {
        throw AlteradoEmOutraEstacao();
    }
    sales::AtualizaReserva(c, item.NBOOK, item.DI, -aberto);
    ReduzListaAPedir(c, item.NBOOK, core::principal().vFilial, aberto);
    Bib::GravaLogUS(QStringLiteral("NaoAtend"), cliforn, item.NBOOK, item.NPED);
    t.commit();
    return aberto;
}

void GravaNovaReserva(const ItemOrc& item, const QString& cliforn)
{
    db::Connection& c = DM->connection();
    db::Transaction t(c);
    tocaPedido(c, item.NPED);
    // A null or changed mark matches no row here and throws. QTBAIXA goes to 0 because the whole
    // QTDE is reserved again below.
    if (c.exec(QStringLiteral("update orc set baixa='R', qtbaixa=0 where nreg=? and trim(baixa)=?"), {item.NREG, item.BAIXA})
        != 1)
        throw AlteradoEmOutraEstacao();
    sales::AtualizaReserva(c, item.NBOOK, item.DI, item.QTDE);
    Bib::GravaLogUS(QStringLiteral("RetNAt"), cliforn, item.NBOOK, item.NPED);
    t.commit();
}

QString ResumoMotivos(const QString& resumo, const QString& motivo)
{
    // "C" followed by "E" gives "A", and a later "C" or "E" leaves it at "A".
    return resumo.isEmpty() || resumo == motivo ? motivo : QStringLiteral("A");
}

} // namespace nvx::orders
