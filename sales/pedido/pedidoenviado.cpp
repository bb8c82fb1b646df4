#include "sales/pedido/pedidoenviado.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/estoquepedidoenviado.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/gravapedido.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/retratopedido.h"

using nvx::core::DM;

namespace nvx::sales {

namespace {

QString itemEnviado(const char* campo)
{
    return DM->AuxPed[QString::fromLatin1(campo)].asString().trimmed();
}

// The to-order list of a sent reservation (for the logged-in branch, with the order
// number `norc`) or branch order (what the ordering branch `partido` promised, for the
// logged-in branch): the buffer's quantities summed per product over its consecutive
// rows in product order.
void IncluiNaListaAPedir(db::Connection& c, const QString& op, const QString& partido, int norc, QStringList& avisos)
{
    const QString filial = core::principal().vFilial;
    const bool reserva = op == QLatin1String("R");
    db::DataSet& ped = DM->AuxPed;
    const QString ordem = ped.indexFieldNames();
    ped.setIndexFieldNames(QStringLiteral("NBOOK"));
    const auto inclui = [&](const QString& nbook, int qtde) {
        const QString aviso = IncluiItemAPedir(c, op, reserva ? filial : partido, filial, nbook, QStringLiteral("R$"),
                                               qtde, reserva ? norc : 0);
        if (!aviso.isEmpty())
            avisos << aviso;
    };
    QString produto;
    int soma = 0;
    for (ped.first(); !ped.eof(); ped.next()) {
        const QString nbook = itemEnviado("NBOOK");
        if (nbook != produto && !produto.isEmpty())
            inclui(produto, soma);
        if (nbook != produto)
            soma = 0;
        produto = nbook;
        soma += ped[QStringLiteral("QTDE")].asInteger();
    }
    if (!produto.isEmpty())
        inclui(produto, soma);
    ped.setIndexFieldNames(ordem);
    ped.first();
}

bool listaAPedir(const QString& op)
{
    return op == QLatin1String("R") || op == QLatin1String("X");
}

} // namespace

bool GravaPedidoNaoFaturado(const PedidoNaoFaturado& p, QStringList& avisos)
{
    core::ContextoOperacao& ctx = core::contexto();
    db::Connection& c = DM->connection();
    RetratoPedido retrato;
    QStringList novos;
    try {
        db::Transaction t(c);
        if (!GravaPedido(p.op, p.fpg, p.tabela, p.obs, p.parc, p.sinal.toDouble(), p.enviado, false)) {
            retrato.restaura();
            return false;
        }
        const int nped = ctx.vNPED;
        if (p.enviado) {
            if (p.sinal > Currency()) {
                LancamentoFinanceiro l;
                l.nped = nped;
                l.cliforn = DM->AuxCtr[QStringLiteral("CLIFORN")].asString().trimmed();
                l.tipoCF = QStringLiteral("C");
                l.op = QStringLiteral("O");
                l.fpg = p.fpg;
                l.norc = QString::number(nped);
                l.data = core::agoraServidor();
                l.vendedor = DM->AuxCtr[QStringLiteral("VENDEDOR")].asString().trimmed();
                GravaFinanceiro(l);
            }
            if (listaAPedir(p.op))
                IncluiNaListaAPedir(c, p.op, DM->AuxCtr[QStringLiteral("CLIFORN")].asString().trimmed(), nped, novos);
        }
        if (p.seguimento)
            p.seguimento();
        t.commit();
    } catch (...) {
        retrato.restaura();
        throw;
    }
    avisos << novos;
    return true;
}

bool MarcaPedidoEnviado(const QString& op, const QString& partido, QStringList& avisos)
{
    const core::ContextoOperacao& ctx = core::contexto();
    const core::Principal& pr = core::principal();
    db::Connection& c = DM->connection();
    const QDateTime agora = core::agoraServidor();
    const bool autoriza = listaAPedir(op);
    QStringList novos;
    db::Transaction t(c);
    // Sent once: the state changes only while the order is still open.
    const int marcados = autoriza
        ? c.exec(QStringLiteral("update ctrped set env='E', dtautoriza=?, usautoriza=?, dtatual=?, atualizar='S'"
                                " where nped=? and coalesce(env, '')=''"),
                 {agora, pr.vUsuario, agora, ctx.vNPED})
        : c.exec(QStringLiteral("update ctrped set env='E', dtatual=?, atualizar='S' where nped=? and coalesce(env, '')=''"),
                 {agora, ctx.vNPED});
    if (marcados == 0)
        return false;
    if (op != QLatin1String("O")) {
        db::DataSet& cab = DM->AuxCtr;
        EstoquePedidoEnviado estoque(op, cab.active() && !cab.isEmpty() ? cab[QStringLiteral("CLIFORN")].asString().trimmed()
                                                                        : QString());
        db::DataSet& ped = DM->AuxPed;
        for (ped.first(); !ped.eof(); ped.next())
            estoque.movimenta(itemEnviado("NBOOK"), itemEnviado("OPANT"), itemEnviado("DI"), ped[QStringLiteral("QTDE")].asInteger());
        ped.first();
        estoque.aplica(c, pr.vFilial, partido);
    }
    if (autoriza)
        IncluiNaListaAPedir(c, op, partido, 0, novos);
    t.commit();
    avisos << novos;
    return true;
}

} // namespace nvx::sales
