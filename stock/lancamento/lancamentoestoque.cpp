#include "stock/lancamento/lancamentoestoque.h"

#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <cmath>

namespace nvx::stock {

namespace {

QDateTime agora()
{
    return core::principal().fDataHoraServidor->pegaDataHora();
}

int criaCabecalho(db::Connection& c, const QString& op, const QString& es, const QString& obs)
{
    const core::Principal& p = core::principal();
    const int nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTR"), QStringLiteral("NPED")));
    const QDateTime t = agora();
    c.exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, filial, usuario, hora, dtped, dt_docto, obs, "
                          "vlped) values (?, ?, ?, ?, 'X', ?, ?, ?, ?, ?, ?, 0)"),
           {nped, op, es, p.vFilial, p.vFilial, p.vUsuario, t.toString(QStringLiteral("hh:mm")), t, t, obs});
    return nped;
}

// Moves DISP of the branch's row by `delta`, creating the row first when missing.
void moveDisp(db::Connection& c, const ProdutoEstoque& p, int delta, const QString& local)
{
    const QString filial = core::principal().vFilial;
    c.exec(QStringLiteral("insert into estoque (nbook, filial, disp, reserva, exame, consig, qtped, di) "
                          "values (?, ?, 0, 0, 0, 0, 0, ?) on conflict (nbook, filial) do nothing"),
           {p.nbook, filial, p.di});
    c.exec(QStringLiteral("update estoque set disp = coalesce(disp, 0) + ?, dtatu = ?, atualizar = 'S', di = ?, "
                          "locest = coalesce(?, locest) where nbook = ? and filial = ?"),
           {delta, agora(), p.di, local.isEmpty() ? QVariant() : QVariant(local), p.nbook, filial});
    Bib::LimpaMarketplacesEstoque(p.nbook, filial);
}

double item(db::Connection& c, int nped, const ProdutoEstoque& p, const QString& es, int qtde)
{
    c.exec(QStringLiteral("insert into movfil (nped, nbook, es, filial, qtde, qtbaixa, di, tpprod, prlista, prunit, "
                          "prcusto, desconto) values (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)"),
           {nped, p.nbook, es, core::principal().vFilial, qtde, p.di, p.tpprod, p.list, p.sellpr, p.prcusto});
    return std::trunc(qtde * p.sellpr * 100.0 + 1e-6) / 100.0;
}

} // namespace

EntradaEstoque::EntradaEstoque(db::Connection& conn, const QString& obs)
    : conn_(conn), nped_(criaCabecalho(conn, QStringLiteral("G"), QStringLiteral("E"), obs))
{
}

double EntradaEstoque::soma(const ProdutoEstoque& p, const QString& modo, const QString& local, int qtde)
{
    int somar = qtde;
    if (modo == QLatin1String("Acervo")) {
        const int atual = conn_.scalar(QStringLiteral("select disp from estoque where nbook = ? and filial = ?"),
                                       {p.nbook, core::principal().vFilial})
                              .toInt();
        somar = qMax(0, qtde - atual);
    }
    moveDisp(conn_, p, somar, local);
    return somar > 0 ? item(conn_, nped_, p, QStringLiteral("E"), somar) : 0.0;
}

void EntradaEstoque::fecha(double valor)
{
    conn_.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {valor, nped_});
}

int AjustaEstoque(db::Connection& conn, const ProdutoEstoque& p, int qtde, const QString& obs)
{
    const bool entrada = qtde > 0;
    const QString es = entrada ? QStringLiteral("E") : QStringLiteral("S");
    const int q = std::abs(qtde);
    db::Transaction t(conn);
    const int nped = criaCabecalho(conn, entrada ? QStringLiteral("G") : QStringLiteral("H"), es, obs);
    item(conn, nped, p, es, q);
    const double valor = Bib::ConverteMoeda(p.moeda, q * p.sellpr);
    conn.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {valor, nped});
    moveDisp(conn, p, entrada ? q : -q, QString());
    t.commit();
    return nped;
}

} // namespace nvx::stock
