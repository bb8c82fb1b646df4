#include "sales/pedido/reserva.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::sales {

void AtualizaReserva(db::Connection& conn, const QString& nbook, const QString& di, int qtde)
{
    const core::Principal& p = core::principal();
    db::Transaction t(conn);
    conn.exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep, di, "
                             "dtatu, atualizar) values (?, ?, 0, 0, ?, 0, 0, 0, 0, 0, ?, ?, 'S') on conflict (nbook, filial) "
                             "do update set reserva = coalesce(estoque.reserva, 0) + excluded.reserva, "
                             "dtatu = excluded.dtatu, atualizar = 'S', di = excluded.di"),
              {nbook, p.vFilial, qtde, di, p.fDataHoraServidor->pegaDataHora()});
    Bib::LimpaMarketplacesEstoque(nbook, p.vFilial);
    t.commit();
}

} // namespace nvx::sales
