/*
 * Moves a web-shop order between its payment states: paid, card refused or cancelled. The payment
 * steps share one path: open a transaction, lock and read the CTRPED row through travaPedidoSite,
 * test the state just read, write, log with GravaLogSite and commit last. A step that returns
 * before the commit reports its reason through ResultadoSite. ENV ties the steps together:
 * confirming sets it to "P" and cancelling to "C", and after either one the refusal and
 * cancellation steps answer ComStatus.
 */
#include "exchange/webshop/statussite.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "platform/base/currency.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/reserva.h"
#include <QSqlQuery>
#include <vector>

using nvx::core::principal;

namespace nvx::exchange::webshop {

namespace {

// The order's header as the payment steps read it under its lock.
struct CabecalhoSite {
    bool achado = false;
    int nsite = 0, stsite = 0, parc = 1;
    QString autoriza, env, fpg, ndocto, cliforn, vendedor;
    Currency vlped;
};

// Locks the CTRPED row of `nped` (a row lock on PostgreSQL, the write lock on SQLite)
// and reads it; `achado` false when there is no such order.
CabecalhoSite travaPedidoSite(db::Connection& c, int nped)
{
    // The update sets STSITE to itself only to take the lock before the select, so the values read
    // cannot be changed by another workstation until the transaction ends. It needs the caller's
    // transaction to be open already. Zero rows changed means there is no such order.
    CabecalhoSite p;
    if (c.exec(QStringLiteral("update ctrped set stsite=stsite where nped=?"), {nped}) == 0)
        return p;
    db::Query q(&c);
    q.setSql(QStringLiteral("select nsite, stsite, autoriza, env, fpg, ndocto, cliforn, vendedor, vlped, parc "
                            "from ctrped where nped=:n"));
    q.setParam(QStringLiteral("n"), nped);
    q.open();
    if (q.isEmpty())
        return p;
    p.achado = true;
    p.nsite = q[QStringLiteral("NSITE")].asInteger();
    p.stsite = q[QStringLiteral("STSITE")].asInteger();
    // At least one instalment: a PARC of 0 becomes 1, while 3 stays 3.
    p.parc = std::max(1, q[QStringLiteral("PARC")].asInteger());
    // AUTORIZA and ENV are trimmed because callers test them with isEmpty; a value of blanks alone
    // must count as empty.
    p.autoriza = q[QStringLiteral("AUTORIZA")].asString().trimmed();
    p.env = q[QStringLiteral("ENV")].asString().trimmed();
    p.fpg = q[QStringLiteral("FPG")].asString().trimmed();
    p.ndocto = q[QStringLiteral("NDOCTO")].asString();
    p.cliforn = q[QStringLiteral("CLIFORN")].asString();
    p.vendedor = q[QStringLiteral("VENDEDOR")].asString();
    p.vlped = q[QStringLiteral("VLPED")].asCurrency();
    return p;
}

} // namespace

void ReservaItensSite(db::Connection& c, int nped, const std::vector<sales::ItemReserva>& itens, QStringList* avisos)
{
    sales::AtualizaReservas(c, itens);
    std::vector<sales::ItemAPedir> aPedir;
    // The full quantity of each item is passed on here, not a shortfall worked out in this method.
    for (const sales::ItemReserva& i : itens)
        aPedir.push_back({i.nbook, i.qtde});
    const QString filial = principal().vFilial;
    const QStringList a =
        sales::IncluiItensAPedir(c, QStringLiteral("O"), filial, filial, aPedir, QStringLiteral("R$"), nped);
    // With a null `avisos` the warnings are dropped, but the items are still processed.
    if (avisos)
        *avisos << a;
}

void ReservaPedidoSite(db::Connection& c, int nped, QStringList* avisos)
{
    c.exec(QStringLiteral("update orc set env=?, baixa='R' where nped=?"), {true, nped});
    std::vector<sales::ItemReserva> itens;
    QSqlQuery& q = c.select(QStringLiteral("select nbook, di, qtde from orc where nped=? order by nreg"), {nped});
    while (q.next())
        itens.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    // select returns a reference to a query not owned here, so the rows are copied into `itens`
    // and the query finished before ReservaItensSite runs more statements on the same connection.
    q.finish();
    ReservaItensSite(c, nped, itens, avisos);
}

bool EhBoletoSite(const QString& fpg)
{
    // Case and outer blanks don't matter: " br " counts as boleto. An empty form gives false, so
    // callers treat it as a card.
    const QString f = fpg.trimmed().toUpper();
    return f == QLatin1String("BR") || f == QLatin1String("BS");
}

Currency TaxaBoletoSite(db::Connection& conexao)
{
    // The max without grouping yields one row even when EMPRESA is empty, and coalesce turns its
    // null into 0.
    return Currency::fromDouble(
        conexao.scalar(QStringLiteral("select coalesce(max(vlbolsite), 0) from empresa")).toDouble());
}

QString MascaraCartao(const QString& ndocto)
{
    return Bib::MascaraCartao(ndocto);
}

bool MudaStatusSite(db::Connection& conexao, int nped, int status, const QString& nf, const QString& serie,
                    const QString& tpnf)
{
    db::Transaction t(conexao);
    const CabecalhoSite p = travaPedidoSite(conexao, nped);
    if (!p.achado)
        return false;
    conexao.exec(QStringLiteral("update ctrped set stsite=? where nped=?"), {status, nped});
    Bib::GravaLogSite(status, p.nsite, nped, nf, serie, tpnf, p.vendedor);
    t.commit();
    return true;
}

bool PedNAutorizado(db::Connection& conexao, int nsite)
{
    return conexao.scalar(QStringLiteral("select count(*) from ctrped where nsite=? and stsite=?"),
                          {nsite, StatusSite::Aguardando})
               .toInt()
           > 0;
}

ResultadoSite ConfirmaRecebimentoSite(db::Connection& conexao, int nped, const QString& codigo, const QDate& data,
                                      QStringList* avisos)
{
    db::Transaction t(conexao);
    const CabecalhoSite p = travaPedidoSite(conexao, nped);
    if (!p.achado)
        return ResultadoSite::NaoEncontrado;
    // Both tests are needed: an order still at status 1 but already holding a code is refused too,
    // so a payment is not recorded twice.
    if (p.stsite != StatusSite::Aguardando || !p.autoriza.isEmpty())
        return ResultadoSite::JaAutorizado;

    const bool boleto = EhBoletoSite(p.fpg);
    const int status = boleto ? StatusSite::PagamentoRecebido : StatusSite::CartaoAutorizado;
    conexao.exec(QStringLiteral("update ctrped set autoriza=?, dtautoriza=?, usautoriza=?, ndocto=?, env='P', "
                                "stsite=? where nped=?"),
                 {codigo.trimmed(), Bib::DataHoraServidor(), principal().vUsuario, MascaraCartao(p.ndocto), status,
                  nped});
    ReservaPedidoSite(conexao, nped, avisos);
    Bib::GravaLogSite(status, p.nsite, nped, QString(), QString(), QString(), p.vendedor);

    // The boleto fee is the one the bank-return confirmation adds as well.
    Currency montante = p.vlped;
    // With VLPED 100.00 and a fee of 2.50, a boleto records 102.50 and a card 100.00.
    if (boleto)
        montante = montante + TaxaBoletoSite(conexao);
    sales::PagamentoSite pg;
    pg.nsite = p.nsite;
    pg.cliforn = p.cliforn;
    pg.valor = montante;
    pg.fpg = p.fpg;
    // The payment rows carry the code typed, not the order's own NDOCTO, which may hold a card
    // number.
    pg.ndocto = codigo.trimmed();
    pg.data = data;
    pg.parcelas = p.parc;
    pg.vendedor = p.vendedor;
    sales::GravaPagamentoSite(pg);
    t.commit();
    return ResultadoSite::Feito;
}

ResultadoSite NaoAutorizaCartao(db::Connection& conexao, int nped)
{
    db::Transaction t(conexao);
    const CabecalhoSite p = travaPedidoSite(conexao, nped);
    if (!p.achado)
        return ResultadoSite::NaoEncontrado;
    // Only ENV is tested, not STSITE. A refusal leaves ENV empty, so the order can still be
    // cancelled afterwards, but ConfirmaRecebimentoSite no longer accepts it because its status is
    // 4.
    if (!p.env.isEmpty())
        return ResultadoSite::ComStatus;
    if (EhBoletoSite(p.fpg))
        return ResultadoSite::SomenteCartao;
    MudaStatusSite(conexao, nped, StatusSite::CartaoNaoAutorizado);
    t.commit();
    return ResultadoSite::Feito;
}

ResultadoSite CancelaPedidoSite(db::Connection& conexao, int nped, MotivoCancelamentoSite motivo)
{
    db::Transaction t(conexao);
    const CabecalhoSite p = travaPedidoSite(conexao, nped);
    if (!p.achado)
        return ResultadoSite::NaoEncontrado;
    if (!p.env.isEmpty())
        return ResultadoSite::ComStatus;
    // Any reason other than CanceladoFaltaPagto takes the else branch and ends with status 10 and
    // ESTORNO 1.
    int status = StatusSite::CanceladoFaltaPagamento;
    if (motivo == CanceladoFaltaPagto) {
        conexao.exec(QStringLiteral("update ctrped set env='C', stsite=? where nped=?"), {status, nped});
    } else {
        status = StatusSite::CanceladoPeloCliente;
        conexao.exec(QStringLiteral("update ctrped set estorno=1, env='C', stsite=? where nped=?"), {status, nped});
    }
    conexao.exec(QStringLiteral("update orc set env=?, baixa='C' where nped=?"), {true, nped});
    Bib::GravaLogSite(status, p.nsite, nped, QString(), QString(), QString(), p.vendedor);
    t.commit();
    return ResultadoSite::Feito;
}

} // namespace nvx::exchange::webshop
