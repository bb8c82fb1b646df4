#include "stock/balanco/contagem.h"
#include "platform/db/connection.h"

namespace nvx::stock {

QString ColunaContagem(bool deposito, int folha)
{
    const QString base = deposito ? QStringLiteral("DEP") : QStringLiteral("LJ");
    return folha == 2 ? base + QLatin1Char('2') : base;
}

void SomaContagem(db::Connection& conn, const QString& filial, const QString& nbook, bool deposito, int folha, int qtde)
{
    // The column is one of the four fixed names above, never typed text.
    const QString c = ColunaContagem(deposito, folha);
    conn.exec(QStringLiteral("insert into ctg (nbook, filial, %1) values (?, ?, ?) on conflict (nbook, filial) do update "
                             "set %1 = coalesce(ctg.%1, 0) + excluded.%1")
                  .arg(c),
              {nbook, filial, qtde});
}

} // namespace nvx::stock
