#include "sales/pedido/pagamentosite.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/estoquelancamento.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/parcelas.h"
#include <QDateTime>
#include <vector>

using nvx::core::DM;
using nvx::core::principal;

namespace nvx::sales {

namespace {

// The boleto-paid web order as its first quote header carries it.
struct PedidoSite {
    int nped = 0;
    QString cliforn, fpg, hora, vendedor;
    QDateTime dtped;
    int stsite = 0;
};

// The quote headers of the web order: the orders it was split into at import share
// party, date and time.
std::vector<int> pedidosDoSite(db::Connection& c, const PedidoSite& p)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select nped from ctrped where cliforn=:c and dtped=:d and hora=:h order by nped"));
    q.setParam(QStringLiteral("c"), p.cliforn);
    q.setParam(QStringLiteral("d"), p.dtped);
    q.setParam(QStringLiteral("h"), p.hora);
    q.open();
    std::vector<int> r;
    for (; !q.eof(); q.next())
        r.push_back(q[QStringLiteral("NPED")].asInteger());
    return r;
}

// Orders the quote `nped`: each item reserves its quantity in the logged-in branch
// (gathered in `reservas`) and what the branch lacks of it goes to the to-order list.
// The warnings of the list are added to `avisos`, to be shown after the commit.
void confirmaPedido(db::Connection& c, int nped, const QString& nroBanco, EstoqueLancamento& reservas,
                    QStringList& avisos)
{
    c.exec(QStringLiteral("update ctrped set env='P', stsite=3, ndocto=?, autoriza=?, dtautoriza=?, usautoriza=? "
                          "where nped=?"),
           {nroBanco, nroBanco, principal().fDataHoraServidor->pegaDataHora(), principal().vUsuario, nped});
    c.exec(QStringLiteral("update orc set env=?, baixa='R', qtbaixa=0, qtsep=0 where nped=?"), {true, nped});
    db::Query itens(&c);
    itens.setSql(QStringLiteral("select nbook, di, qtde from orc where nped=:n order by nreg"));
    itens.setParam(QStringLiteral("n"), nped);
    itens.open();
    const QString filial = principal().vFilial;
    DeltasEstoque reserva;
    reserva.reserva = 1;
    for (; !itens.eof(); itens.next()) {
        const QString nbook = itens[QStringLiteral("NBOOK")].asString();
        const int qtde = itens[QStringLiteral("QTDE")].asInteger();
        reservas.movimenta(nbook, QStringLiteral("R"), itens[QStringLiteral("DI")].asString(), qtde, reserva);
        const QString aviso = IncluiItemAPedir(c, QStringLiteral("O"), filial, filial, nbook, QStringLiteral("R$"), qtde, nped);
        if (!aviso.isEmpty())
            avisos << aviso;
    }
}

} // namespace

bool SemCaixaSite(int nsite)
{
    return DM->connection().scalar(QStringLiteral("select count(*) from caixa where nsite=?"), {nsite}).toInt() == 0;
}

int ConfirmaPagamentoSite(const QString& nroBanco, const QDate& dtPgto, const QDate& dtCredito, Currency vlTitulo,
                          Currency vlPago)
{
    Q_UNUSED(vlTitulo);
    db::Connection& c = DM->connection();
    const int nsite = nroBanco.mid(3, 8).trimmed().toInt();

    db::Query q(&c);
    q.setSql(QStringLiteral("select nped, cliforn, fpg, stsite, dtped, hora, vendedor from ctrped "
                            "where nsite=:s and fpg in ('BS', 'BR')"));
    q.setParam(QStringLiteral("s"), nsite);
    q.open();
    if (nsite <= 0 || q.recordCount() != 1)
        return SiteNaoEncontrado;
    PedidoSite p{q[QStringLiteral("NPED")].asInteger(), q[QStringLiteral("CLIFORN")].asString(),
                 q[QStringLiteral("FPG")].asString(),   q[QStringLiteral("HORA")].asString(),
                 q[QStringLiteral("VENDEDOR")].asString(), q[QStringLiteral("DTPED")].asDateTime(),
                 q[QStringLiteral("STSITE")].asInteger()};
    q.close();

    // The order's row locked and its status read again under the lock, the lock the
    // site-order screen's confirmation takes: of two workstations only one confirms.
    db::Transaction t(c);
    c.exec(QStringLiteral("update ctrped set stsite=stsite where nped=?"), {p.nped});
    p.stsite = c.scalar(QStringLiteral("select stsite from ctrped where nped=?"), {p.nped}).toInt();
    if (p.stsite != 1)
        return SiteJaAutorizado;
    const std::vector<int> pedidos = pedidosDoSite(c, p);
    double total = 0;
    for (int nped : pedidos)
        total += c.scalar(QStringLiteral("select coalesce(vlped, 0) from ctrped where nped=?"), {nped}).toDouble();
    const double taxa = c.scalar(QStringLiteral("select coalesce(max(vlbolsite), 0) from empresa")).toDouble();

    // A return line already read for this order (same bank number) is not recorded twice.
    const bool lida = c.scalar(QStringLiteral("select count(*) from movfin where nsite=? and nrobanco=?"),
                               {nsite, nroBanco.left(12)})
                          .toInt()
                      > 0;
    if (!lida) {
        GeraParcelas(p.fpg, nroBanco, dtPgto, vlPago, 1);
        LancamentoFinanceiro l;
        l.nsite = nsite;
        l.cliforn = p.cliforn;
        l.valor = vlPago;
        l.tipoCF = QStringLiteral("C");
        l.op = QStringLiteral("2");
        l.fpg = p.fpg;
        l.baixa = QStringLiteral("S");
        if (SemCaixaSite(nsite)) {
            l.data = p.dtped;
            GravaCaixa(l);
        }
        l.nossoNumero = nroBanco;
        l.data = QDateTime(dtCredito, QTime(0, 0));
        GravaFinanceiro(l);
    }

    const double pago =
        c.scalar(QStringLiteral("select coalesce(sum(vlpgto), 0) from movfin where nsite=?"), {nsite}).toDouble();
    if (Bib::Arredonda(-2, total + taxa) > Bib::Arredonda(-2, pago)) {
        t.commit();
        return SiteValorDiferente;
    }

    Bib::GravaLogSite(3, nsite, p.nped, QString(), QString(), QString(), p.vendedor);
    QStringList avisos;
    EstoqueLancamento reservas;
    for (int nped : pedidos)
        confirmaPedido(c, nped, nroBanco, reservas, avisos);
    reservas.aplica(c, principal().vFilial);
    t.commit();
    for (const QString& aviso : avisos)
        ui::showMessage(aviso);
    return nsite;
}

} // namespace nvx::sales
